// The demo settings that ./run.sh places: the shipped file is what its
// readable source makes, the source is the first start with the demo's
// changes marked, the file loads through the real windows without a box and
// its sounds and ticket plug-in are found from examples/, and the placing never replaces a
// user's file.

#include "host/fonts.h"
#include "plugin/seirikenpreview.h"
#include "settingsfile/settingstext.h"
#include "support/control.h"
#include "support/ownerdoubles.h"
#include "support/process.h"

#include <QBuffer>
#include <QCheckBox>
#include <QDir>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

using support::control;

namespace {

const QString Examples = QStringLiteral(EXAMPLES_DIR);

struct Run : OwnerDoubles
{
    app::Owner owner;

    explicit Run(const QString &path) : owner(services(path, [] {})) { owner.start(); }
};

QByteArray readFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(none)");
}

QByteArray encode(const settings::SettingsImage &m)
{
    QBuffer b;
    b.open(QIODevice::WriteOnly);
    settings::writeSettings(b, m);
    return b.data();
}

settings::SettingsImage decode(const QByteArray &bytes)
{
    QBuffer b;
    b.setData(bytes);
    b.open(QIODevice::ReadOnly);
    settings::SettingsImage m;
    settings::readSettings(b, m);
    return m;
}

// "NAME VALUE" → VALUE, for the lines of settingsToText().
QHash<QString, QString> fieldsOf(const QString &text)
{
    QHash<QString, QString> out;
    for (const QString &line : text.split(QLatin1Char('\n')))
        if (!line.isEmpty() && !line.startsWith(QLatin1Char('#')))
            out.insert(line.section(QLatin1Char(' '), 0, 0), line.section(QLatin1Char(' '), 1));
    return out;
}

int runPlacing(const QString &exeDir, const QString &demo, const QString &configHome)
{
    support::RunOptions o;
    o.environment = QProcessEnvironment::systemEnvironment();
    o.environment->insert(QStringLiteral("XDG_CONFIG_HOME"), configHome);
    return support::runProgram(QStringLiteral("bash"), {QStringLiteral(PLACE_SCRIPT), exeDir, demo}, o).exitCode;
}

} // namespace

class TstDemo : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { host::installFontSubstitutions(); }
    void shippedFileIsWhatItsSourceMakes();
    void sourceIsTheFirstStartWithTheMarkedChanges();
    void loadsWithoutABoxAndItsSoundsAreFound();
    void placingNeverReplacesAFile_data();
    void placingNeverReplacesAFile();
};

void TstDemo::shippedFileIsWhatItsSourceMakes()
{
    const settings::SettingsText made =
        settings::settingsFromText(QString::fromUtf8(readFile(Examples + QStringLiteral("/demo-settings.txt"))));
    QCOMPARE(made.error, QString());
    QCOMPARE(encode(made.image).toHex(' '), readFile(Examples + QStringLiteral("/274.in4")).toHex(' '));
}

void TstDemo::sourceIsTheFirstStartWithTheMarkedChanges()
{
    // What a first start writes, field by field.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("first.in4"));
    {
        Run run(path);
        run.owner.SaveSettings();
        QVERIFY(run.boxes.boxes().isEmpty());
    }
    const QHash<QString, QString> first = fieldsOf(settings::settingsToText(decode(readFile(path))));

    // A line of the source marked "# demo" is one of the demo's changes; every
    // other line holds the first-start value.
    const QRegularExpression field(QStringLiteral("^(\\S+) (.*?)\\s*(#.*)?$"));
    QStringList wrong;
    int changes = 0;
    for (const QString &line :
         QString::fromUtf8(readFile(Examples + QStringLiteral("/demo-settings.txt"))).split('\n')) {
        const QRegularExpressionMatch m = field.match(line);
        if (line.startsWith(QLatin1Char('#')) || !m.hasMatch())
            continue;
        const bool marked = m.captured(3).startsWith(QLatin1String("# demo"));
        if (m.captured(3).startsWith(QLatin1String("# fixed")))
            continue;
        const bool same = first.value(m.captured(1)) == m.captured(2);
        changes += marked;
        if (marked == same)
            wrong << line + QStringLiteral("   (first start: ") + first.value(m.captured(1)) + QLatin1Char(')');
    }
    QVERIFY(changes > 0);
    QCOMPARE(wrong, QStringList());
}

void TstDemo::loadsWithoutABoxAndItsSoundsAreFound()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("274.in4"));
    QVERIFY(QFile::copy(Examples + QStringLiteral("/274.in4"), path));
    // As ./run.sh starts it: in examples/, where the relative paths lead.
    const QString before = QDir::currentPath();
    QVERIFY(QDir::setCurrent(Examples));
    {
        Run run(path);
        app::Owner &o = run.owner;
        QCOMPARE(run.boxes.boxes().size(), 0);
        for (int i : support::indices(o.options, "txtSelectSound")) {
            const QString file = control<QLineEdit>(o.options, "txtSelectSound", i)->text();
            if (!file.isEmpty())
                QVERIFY2(QFileInfo(file).isFile(), qPrintable(file));
        }
        // The information digits stay off.
        for (int i = 0; i < 4; ++i)
            QVERIFY(!control<QCheckBox>(o.options, "Check3", i)->isChecked());
        QVERIFY(control<QRadioButton>(o.options, "Option2", 3)
                    ->isChecked()); // the chimes 「1」「2」「3」 by the announcement's flag
        // The ticket preview, open, with the full example plug-in found from examples/.
        QVERIFY(control<QCheckBox>(o.options, "chkUseSeiriPrev")->isChecked());
        QVERIFY(QFileInfo(control<QLineEdit>(o.options, "txtSeiriPlgDir")->text()).isFile());
        QVERIFY(control<QListWidget>(o.options, "List1")->count()
                > 0); // what the plug-in prints, listed as it was read
        QVERIFY(control<QPushButton>(o.panel, "Check4")->isChecked());

        // 系統 1 リセット, then データ送り: a chime at every key, at the route setting and at the step.
        o.panel.CommandButton1_Click(10);
        o.panel.CommandButton1_Click(1);
        o.panel.Command1_Click(1);
        QCOMPARE(run.boxes.boxes().size(), 0);
        o.panel.Command2_Click(1);
        // The stop's ticket is drawn: the preview is no longer blank white.
        const QImage ticket = control<plugin::SeirikenPreview>(o.panel, "picSeirikenPrev")->image();
        QVERIFY(!ticket.isNull());
        int inked = 0;
        for (int y = 0; y < ticket.height(); ++y)
            for (int x = 0; x < ticket.width(); ++x)
                inked += ticket.pixel(x, y) != qRgb(255, 255, 255);
        QVERIFY(inked > ticket.width() * ticket.height() / 20);
        QStringList played;
        for (const PlayedSound &s : run.sound.played)
            played << s.channel + QLatin1Char(' ') + s.path;
        QCOMPARE(played,
                 (QStringList{QStringLiteral("S1 sounds/key.wav"), QStringLiteral("S1 sounds/key.wav"),
                              QStringLiteral("S1 sounds/reset.wav"), QStringLiteral("S2 sounds/pon.wav")}));
    }
    QDir::setCurrent(before);
}

void TstDemo::placingNeverReplacesAFile_data()
{
    QTest::addColumn<bool>("exeDirWritable");
    QTest::addColumn<QByteArray>("there"); // empty: no file; "link": a link that points nowhere
    QTest::newRow("beside the executable, none there") << true << QByteArray();
    QTest::newRow("beside the executable, the user's file") << true << QByteArray("mine");
    QTest::newRow("beside the executable, a dangling link") << true << QByteArray("link");
    QTest::newRow("in the configuration folder, none there") << false << QByteArray();
    QTest::newRow("in the configuration folder, the user's file") << false << QByteArray("mine");
}

void TstDemo::placingNeverReplacesAFile()
{
    QFETCH(bool, exeDirWritable);
    QFETCH(QByteArray, there);
    QTemporaryDir dir;
    // A folder that is not there cannot be written, even by root.
    const QString exeDir = dir.filePath(exeDirWritable ? QStringLiteral("app") : QStringLiteral("gone"));
    if (exeDirWritable)
        QVERIFY(QDir().mkpath(exeDir));
    const QString config = dir.filePath(QStringLiteral("config"));
    const QString target =
        exeDirWritable ? exeDir + QStringLiteral("/274.in4") : config + QStringLiteral("/274/274.in4");
    QVERIFY(QDir().mkpath(QFileInfo(target).absolutePath()));
    if (there == "link")
        QVERIFY(QFile::link(dir.filePath(QStringLiteral("nowhere")), target));
    else if (!there.isEmpty()) {
        QFile f(target);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(there);
    }

    const QString demo = Examples + QStringLiteral("/274.in4");
    QCOMPARE(runPlacing(exeDir, demo, config), 0);
    if (there.isEmpty())
        QCOMPARE(readFile(target), readFile(demo));
    else if (there == "link")
        QVERIFY(!QFileInfo::exists(dir.filePath(QStringLiteral("nowhere"))));
    else
        QCOMPARE(readFile(target), there);
    // Run again, it changes nothing either.
    const QByteArray now = readFile(target);
    QCOMPARE(runPlacing(exeDir, demo, config), 0);
    QCOMPARE(readFile(target), now);
}

QTEST_MAIN(TstDemo)
#include "tst_demo.moc"
