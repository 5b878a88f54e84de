// The real program on its own X server: 274 --edit on a copy of route 1, a
// fare typed with the keyboard, Ctrl+S; the file then differs from the
// original in exactly that value. With FAREBOARD_E2E_SHOTS set to a folder
// the screen before the save is kept there.

#include "support/xserver.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QtEndian>

#include <functional>

namespace {

using support::waitFor;

QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

class TstEditorEndToEnd : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void typeAFareAndSave();

private:
    support::PrivateX m_x;
};

void TstEditorEndToEnd::initTestCase()
{
    if (const QString tool = support::missingTool({"Xvfb", "xdotool"}); !tool.isEmpty())
        QSKIP(qPrintable(tool + QStringLiteral(" is not installed")));
    QVERIFY2(m_x.start(), "the X server did not start");
}

void TstEditorEndToEnd::cleanupTestCase()
{
    m_x.stop();
}

void TstEditorEndToEnd::typeAFareAndSave()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("1.hy3"));
    QVERIFY(QFile::copy(QStringLiteral(FAREBOARD_EXAMPLES "/1.hy3"), path));
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
    const QByteArray original = readAll(path);

    QProcess app;
    QVERIFY(support::startProgram(app, QStringLiteral(FAREBOARD_APP), {QStringLiteral("--edit"), path}, dir.path(),
                                  m_x.environment(), QProcess::SeparateChannels));
    const QString id = m_x.findWindow(QStringLiteral("運賃データの編集"), 20000);
    QVERIFY2(!id.isEmpty(), "the editor did not appear");

    // Stop 2, fare 1: down once, right twice from the first stop's name.
    m_x.keysTo(id,
               {QStringLiteral("Down"), QStringLiteral("Right"), QStringLiteral("Right"), QStringLiteral("1"),
                QStringLiteral("8"), QStringLiteral("5"), QStringLiteral("Return")});
    const QString shots = qEnvironmentVariable("FAREBOARD_E2E_SHOTS");
    if (!shots.isEmpty())
        m_x.screen(QDir(shots).filePath(QStringLiteral("editor-typed.png")));
    m_x.keys({QStringLiteral("ctrl+s")});
    QVERIFY2(waitFor([&] { return readAll(path) != original; }, 20000), "the file was not saved");

    const QByteArray saved = readAll(path);
    QCOMPARE(saved.size(), original.size());
    // Stop 1's record: length, name, ticket number, 150 columns; then stop 2's fare 1.
    const qsizetype stop2 = 2 + 2 + qFromLittleEndian<quint16>(original.constData() + 2) + 2 + 300;
    const qsizetype fare1 = stop2 + 2 + qFromLittleEndian<quint16>(original.constData() + stop2) + 2;
    QCOMPARE(qFromLittleEndian<qint16>(original.constData() + fare1), qint16(170));
    QCOMPARE(qFromLittleEndian<qint16>(saved.constData() + fare1), qint16(185));
    QByteArray expected = original;
    qToLittleEndian<qint16>(185, expected.data() + fare1);
    QCOMPARE(saved, expected);

    // Nothing left unsaved: Ctrl+W closes it and the program ends.
    m_x.keys({QStringLiteral("ctrl+w")});
    QVERIFY2(app.waitForFinished(20000), "the editor did not end");
    QCOMPARE(app.exitStatus(), QProcess::NormalExit);
    QCOMPARE(app.exitCode(), 0);
}

QTEST_GUILESS_MAIN(TstEditorEndToEnd)
#include "tst_editorendtoend.moc"
