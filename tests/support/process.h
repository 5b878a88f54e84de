#pragma once

// One run of a program for the tests that drive the command-line tools and
// the X tools: arguments, input, environment in; exit code, output and error
// text out. A program that does not start, crashes or outlasts its time says
// so in `failure` and in the test's log, and its exit code reads -1.

#include <QByteArray>
#include <QDebug>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

#include <optional>

namespace support {

struct RunOptions
{
    QByteArray input; // written to the program's input, which is then closed
    std::optional<QProcessEnvironment> environment; // the test's own when not given
    QString workingDirectory;
    int timeoutMs = 180000; // generous: a slow, busy machine
};

struct ProcessResult
{
    int exitCode = -1; // -1 when it did not run to a normal end
    QByteArray outBytes; // the output as written
    QString out, err; // output and error text, as UTF-8
    QString failure; // empty when it ran to a normal end; else what happened, with the command
};

inline ProcessResult runProgram(const QString &program, const QStringList &args, const RunOptions &options = {})
{
    QProcess p;
    if (options.environment)
        p.setProcessEnvironment(*options.environment);
    if (!options.workingDirectory.isEmpty())
        p.setWorkingDirectory(options.workingDirectory);
    p.start(program, args);
    ProcessResult r;
    const QString command = (QStringList{program} + args).join(QLatin1Char(' '));
    if (!p.waitForStarted(options.timeoutMs)) {
        r.failure = command + QStringLiteral(": did not start: ") + p.errorString();
    } else {
        if (!options.input.isEmpty())
            p.write(options.input);
        p.closeWriteChannel();
        if (!p.waitForFinished(options.timeoutMs)) {
            p.kill();
            p.waitForFinished(10000);
            r.failure = command + QStringLiteral(": still running after %1 ms, killed").arg(options.timeoutMs);
        } else if (p.exitStatus() != QProcess::NormalExit) {
            r.failure = command + QStringLiteral(": crashed: ") + p.errorString();
        } else {
            r.exitCode = p.exitCode();
        }
    }
    r.outBytes = p.readAllStandardOutput();
    r.out = QString::fromUtf8(r.outBytes);
    r.err = QString::fromUtf8(p.readAllStandardError());
    if (!r.failure.isEmpty())
        qWarning().noquote() << r.failure << "\n" << r.err;
    return r;
}

} // namespace support
