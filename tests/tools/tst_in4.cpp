// The in4 tool: every field of a settings file by name, and files that are
// not settings files refused with a message.

#include "settings/mdliniioex.h"

#include <QBuffer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

namespace {

struct Run
{
    int exitCode;
    QString out;
    QString err;
};

Run in4(const QStringList &args)
{
    QProcess p;
    p.start(QStringLiteral(IN4_PATH), args);
    p.waitForFinished(60000);
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, QString::fromUtf8(p.readAllStandardOutput()),
            QString::fromUtf8(p.readAllStandardError())};
}

QByteArray settingsFile()
{
    settings::SettingsImage m;
    m.folders.fareFolder = QByteArray("\x89\x5e\x92\xc0", 4); // 運賃
    m.control.speed = 1234;
    m.cells[23].fillZero = 2;
    QBuffer b;
    b.open(QIODevice::WriteOnly);
    settings::writeSettings(b, m);
    return b.data();
}

} // namespace

class TstIn4 : public QObject
{
    Q_OBJECT
private slots:
    void dumpsEveryField();
    void refuses_data();
    void refuses();

private:
    QString write(const QString &name, const QByteArray &bytes)
    {
        const QString path = m_dir.filePath(name);
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write(bytes);
        return path;
    }
    QTemporaryDir m_dir;
};

void TstIn4::dumpsEveryField()
{
    const Run r = in4({QStringLiteral("dump"), write(QStringLiteral("274.in4"), settingsFile() + "zz")});
    QCOMPARE(r.exitCode, 0);
    const QStringList lines = r.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    QCOMPARE(lines.size(), 11 + 164 + 1);
    QCOMPARE(lines[1], QStringLiteral("     0 Text2(0) [4] \"運賃\""));
    QVERIFY(lines.contains(QStringLiteral("   154 HScroll1(0) 1234 (0x000004d2)")));
    QCOMPARE(lines.last(), QStringLiteral("   396 (2 bytes after block 11, ignored)"));
    QCOMPARE(lines[lines.size() - 2], QStringLiteral("   394 Degit(24).FillZero 2"));
    QVERIFY(r.err.contains(QStringLiteral("2 bytes after block 11")));
}

void TstIn4::refuses_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("message");
    const QByteArray good = settingsFile();
    QByteArray otherCount = good;
    otherCount[good.size() - 146] = 3;
    QTest::newRow("no such file") << QStringList{"dump", m_dir.filePath("none.in4")} << "no such file";
    QTest::newRow("empty") << QStringList{"dump", write("empty.in4", {})}
                           << "not a settings file: its 0 bytes end at block 1 Text2(0)";
    QTest::newRow("cut in a string") << QStringList{"dump", write("cut.in4", good.left(4))}
                                     << "not a settings file: its 4 bytes end at block 1 Text2(0)";
    QTest::newRow("a picture") << QStringList{"dump", write("picture.in4", QByteArray(300, '\xff'))}
                               << "not a settings file: its 300 bytes end at block 1 Text2(0)";
    QTest::newRow("block 10 not 24") << QStringList{"dump", write("count.in4", otherCount)}
                                     << "block 10 holds 3, not 24";
    QTest::newRow("no command") << QStringList{} << "usage: in4 dump FILE.in4";
}

void TstIn4::refuses()
{
    QFETCH(QStringList, args);
    QFETCH(QString, message);
    const Run r = in4(args);
    QCOMPARE(r.exitCode, 1);
    QVERIFY2(r.err.contains(message), qPrintable(r.err));
    QVERIFY(r.out.isEmpty());
}

QTEST_GUILESS_MAIN(TstIn4)
#include "tst_in4.moc"
