#pragma once

// A private X server for the tests that start the real program, and the
// polling wait they use on what it shows.

#include <QProcess>
#include <QStringList>
#include <QThread>

#include <functional>

namespace support {

// Asks `ready` every 100 ms until it holds or `ms` have passed.
inline bool waitFor(const std::function<bool()> &ready, int ms)
{
    for (int waited = 0; waited < ms; waited += 100) {
        if (ready())
            return true;
        QThread::msleep(100);
    }
    return ready();
}

// Starts Xvfb in `x` with one screen of each size given ("1280x1024x24").
// The server chooses a display number that no other server holds (their
// sockets may be out of sight, in another mount namespace) and says which;
// it listens on the abstract socket alone, so that a server starting beside
// it cannot unlink a socket file of its number from under its clients.
// Gives ":N", or nothing when the server did not start.
inline QString startPrivateX(QProcess &x, const QStringList &screens, int ms = 90000)
{
    QStringList args = {QStringLiteral("-displayfd"), QStringLiteral("1")};
    for (int i = 0; i < screens.size(); ++i)
        args << QStringLiteral("-screen") << QString::number(i) << screens[i];
    args << QStringLiteral("-nolisten") << QStringLiteral("tcp") << QStringLiteral("-nolisten")
         << QStringLiteral("unix");
    x.start(QStringLiteral("Xvfb"), args);
    if (!x.waitForStarted())
        return {};
    QByteArray line;
    waitFor(
        [&] {
            x.waitForReadyRead(100);
            line += x.readAllStandardOutput();
            return line.contains('\n') || x.state() != QProcess::Running;
        },
        ms);
    bool numbered = false;
    line.trimmed().toInt(&numbered); // display 0 is as good as any
    return numbered ? QStringLiteral(":") + QString::fromLatin1(line.trimmed()) : QString();
}

} // namespace support
