// Replays a harness's seed corpus and every input that ever failed it, built
// with the ordinary compiler, so that each run of the tests covers them.

#include <QDir>
#include <QFile>
#include <QTest>

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size);

class TestReplay : public QObject
{
    Q_OBJECT
private slots:
    void replay_data()
    {
        QTest::addColumn<QString>("path");
        int files = 0;
        for (const char *folder : {FUZZ_CORPUS_DIR, FUZZ_FAILED_DIR}) {
            const QDir dir(QString::fromUtf8(folder));
            for (const QFileInfo &f : dir.entryInfoList(QDir::Files | QDir::Hidden, QDir::Name)) {
                if (f.fileName() == QLatin1String("README.md") || f.fileName() == QLatin1String(".gitkeep"))
                    continue;
                QTest::newRow(qPrintable(dir.dirName() + QLatin1Char('/') + f.fileName())) << f.filePath();
                ++files;
            }
        }
        QVERIFY2(files > 0, "no seed inputs");
    }
    void replay()
    {
        QFETCH(QString, path);
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        // A broken promise aborts the harness (and fails this test).
        QCOMPARE(LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t *>(bytes.constData()),
                                        std::size_t(bytes.size())),
                 0);
    }
};

QTEST_GUILESS_MAIN(TestReplay)
#include "replay.moc"
