#pragma once

// A private X server for the tests that start the real program, the
// polling wait they use on what it shows, and the X tools that operate it as
// a user would: xdotool finds, measures, clicks and types, import takes the
// screen.

#include "support/process.h"

#include <QFile>
#include <QImage>
#include <QMap>
#include <QPoint>
#include <QProcess>
#include <QStandardPaths>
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

// Starts the program under test in `folder` with `env`, its error output
// passed on to the test's; false when it did not start.
inline bool startProgram(QProcess &app, const QString &exe, const QStringList &args, const QString &folder,
                         const QProcessEnvironment &env,
                         QProcess::ProcessChannelMode channels = QProcess::ForwardedErrorChannel)
{
    app.setProcessEnvironment(env);
    app.setWorkingDirectory(folder);
    app.setProcessChannelMode(channels);
    app.start(exe, args);
    return app.waitForStarted();
}

// The first of `tools` that is not installed; empty when all are.
inline QString missingTool(const QStringList &tools)
{
    for (const QString &tool : tools)
        if (QStandardPaths::findExecutable(tool).isEmpty())
            return tool;
    return {};
}

class PrivateX
{
public:
    PrivateX() = default;
    PrivateX(const PrivateX &) = delete;
    PrivateX &operator=(const PrivateX &) = delete;
    ~PrivateX() { stop(); }

    // One screen of each size given; false when the server did not start.
    bool start(const QStringList &screens = {QStringLiteral("1280x1024x24")}, int ms = 90000)
    {
        m_display = startPrivateX(m_x, screens, ms);
        m_env = QProcessEnvironment::systemEnvironment();
        m_env.insert(QStringLiteral("DISPLAY"), m_display);
        m_env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        m_env.remove(QStringLiteral("XAUTHORITY"));
        return !m_display.isEmpty();
    }
    void stop()
    {
        if (m_x.state() == QProcess::NotRunning)
            return;
        m_x.terminate();
        if (!m_x.waitForFinished(30000))
            m_x.kill();
        m_x.waitForFinished(5000);
    }

    // ":N"
    const QString &display() const { return m_display; }
    // The test's own environment with this display, the xcb platform and no
    // X authority file: what a program shown here runs with.
    const QProcessEnvironment &environment() const { return m_env; }

    // An X tool run on this display.
    ProcessResult run(const QStringList &args, int ms = 90000) const
    {
        RunOptions o;
        o.environment = m_env;
        o.timeoutMs = ms;
        return runProgram(args.first(), args.mid(1), o);
    }
    // The first visible window of that name, once it shows; empty when none
    // showed within `ms`.
    QString findWindow(const QString &name, int ms = 90000) const
    {
        QString id;
        waitFor(
            [&] {
                id = run({QStringLiteral("xdotool"), QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                          QStringLiteral("--name"), name})
                         .out.section(QLatin1Char('\n'), 0, 0)
                         .trimmed();
                return !id.isEmpty();
            },
            ms);
        return id;
    }
    // SCREEN, X, Y, WIDTH and HEIGHT of a window, as xdotool gives them.
    QMap<QString, int> geometry(const QString &id) const
    {
        QMap<QString, int> g;
        const QString shell =
            run({QStringLiteral("xdotool"), QStringLiteral("getwindowgeometry"), QStringLiteral("--shell"), id}).out;
        for (const QString &line : shell.split(QLatin1Char('\n'), Qt::SkipEmptyParts))
            g[line.section(QLatin1Char('='), 0, 0)] = line.section(QLatin1Char('='), 1).toInt();
        return g;
    }
    QPoint windowOrigin(const QString &id) const
    {
        const QMap<QString, int> g = geometry(id);
        return {g.value(QStringLiteral("X")), g.value(QStringLiteral("Y"))};
    }
    // The server queues the click in order with every other event; the
    // program takes it when it can.
    void click(const QPoint &at) const
    {
        run({QStringLiteral("xdotool"), QStringLiteral("mousemove"), QString::number(at.x()), QString::number(at.y()),
             QStringLiteral("click"), QStringLiteral("1")});
    }
    // Keys by their X names, 50 ms apart.
    void keys(const QStringList &names) const
    {
        run(QStringList{QStringLiteral("xdotool"), QStringLiteral("key"), QStringLiteral("--delay"),
                        QStringLiteral("50")}
            + names);
    }
    // Keys to the window `id`, given the focus first.
    void keysTo(const QString &id, const QStringList &names) const
    {
        run({QStringLiteral("xdotool"), QStringLiteral("windowfocus"), QStringLiteral("--sync"), id});
        keys(names);
    }
    // Screen `n` as it shows now, through a picture file at `path`; a null
    // image when it could not be read.
    QImage screen(const QString &path, int n = 0) const
    {
        QFile::remove(path);
        run({QStringLiteral("import"), QStringLiteral("-display"), m_display + QStringLiteral(".%1").arg(n),
             QStringLiteral("-window"), QStringLiteral("root"), path});
        return QImage(path).convertToFormat(QImage::Format_RGB32);
    }

private:
    QProcess m_x;
    QString m_display;
    QProcessEnvironment m_env;
};

} // namespace support
