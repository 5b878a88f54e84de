#pragma once

// A session bus of the test's own, from the dbus-daemon program: no board or
// watcher of the user's desktop sees what the test does, nor the test theirs.

#include <QProcess>
#include <QStandardPaths>
#include <QString>

class PrivateBus
{
public:
    // Empty when the bus runs; else why it does not.
    QString start()
    {
        if (QStandardPaths::findExecutable(QStringLiteral("dbus-daemon")).isEmpty())
            return QStringLiteral("dbus-daemon is not installed");
        m_daemon.start(QStringLiteral("dbus-daemon"),
                       {QStringLiteral("--session"), QStringLiteral("--nofork"), QStringLiteral("--print-address=1")});
        if (!m_daemon.waitForStarted(10000))
            return QStringLiteral("dbus-daemon did not start: ") + m_daemon.errorString();
        while (!m_daemon.canReadLine())
            if (!m_daemon.waitForReadyRead(30000))
                return QStringLiteral("dbus-daemon printed no address");
        m_address = QString::fromUtf8(m_daemon.readLine()).trimmed();
        return m_address.isEmpty() ? QStringLiteral("dbus-daemon printed no address") : QString();
    }

    const QString &address() const { return m_address; }

    ~PrivateBus()
    {
        m_daemon.terminate();
        if (!m_daemon.waitForFinished(5000))
            m_daemon.kill();
        m_daemon.waitForFinished(5000);
    }

private:
    QProcess m_daemon;
    QString m_address;
};
