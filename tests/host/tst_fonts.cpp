/*
 * Checks that the program's own loading of the fontconfig configuration gives the same result as
 * the library's default loading, and that the Windows face names lead to installed fonts. The
 * first test loads both configurations side by side, then compares the number of fonts and the
 * best match for several patterns. The second goes through Qt: it installs the substitutions, asks
 * for a face and looks at the family Qt really uses. Both depend on the fonts installed on the
 * machine.
 */
#include "host/fonts.h"

#include <QFontInfo>
#include <QGuiApplication>
#include <QTest>

#include <fontconfig/fontconfig.h>

// The configuration loaded for the program must be the one fontconfig loads
// by itself: the same fonts, the same rules.
class TstFonts : public QObject
{
    Q_OBJECT

private slots:
    void sameConfigurationAsTheLibrarysOwn_data();
    void sameConfigurationAsTheLibrarysOwn();
    void standInFacesAreFound_data();
    void standInFacesAreFound();

private:
    static QString bestMatch(FcConfig *config, const QByteArray &pattern);
};

// Describes the match as text, the font file with two of its rendering settings, so that one
// comparison covers both the font choice and the rules applied to it.
QString TstFonts::bestMatch(FcConfig *config, const QByteArray &pattern)
{
    FcPattern *p = FcNameParse(reinterpret_cast<const FcChar8 *>(pattern.constData()));
    // The order matters: fontconfig expects the configuration's rules first and the defaults
    // second, before the pattern is matched.
    FcConfigSubstitute(config, p, FcMatchPattern);
    FcDefaultSubstitute(p);
    FcResult result;
    FcPattern *match = FcFontMatch(config, p, &result);
    // The match is a pattern of its own, so the request can be freed here, whether or not a match
    // was found.
    FcPatternDestroy(p);
    if (!match)
        return QString();
    // The file name stays owned by the match. It must be copied into the string before the match
    // is destroyed.
    FcChar8 *file = nullptr;
    FcPatternGetString(match, FC_FILE, 0, &file);
    // -1 stays in place if the match lacks the property, so a setting present in only one
    // configuration shows up as a difference.
    int hintStyle = -1, antialias = -1;
    FcPatternGetInteger(match, FC_HINT_STYLE, 0, &hintStyle);
    FcPatternGetBool(match, FC_ANTIALIAS, 0, &antialias);
    const QString described = QStringLiteral("%1 hintstyle %2 antialias %3")
                                  .arg(QString::fromUtf8(reinterpret_cast<const char *>(file)))
                                  .arg(hintStyle)
                                  .arg(antialias);
    FcPatternDestroy(match);
    return described;
}

void TstFonts::sameConfigurationAsTheLibrarysOwn_data()
{
    QTest::addColumn<QByteArray>("pattern");
    QTest::newRow("japanese sans") << QByteArray("sans-serif:lang=ja");
    QTest::newRow("serif") << QByteArray("serif");
    QTest::newRow("monospace bold") << QByteArray("monospace:weight=200");
    QTest::newRow("gothic stand-in") << QByteArray("IPAPGothic:pixelsize=12");
    QTest::newRow("digit face") << QByteArray("DSEG7 Classic:bold");
}

void TstFonts::sameConfigurationAsTheLibrarysOwn()
{
    QFETCH(QByteArray, pattern);
    // The library's own, loaded as its first user would have it.
    FcConfig *own = FcInitLoadConfigAndFonts();
    // This configuration belongs to the test and is not made the current one, so it has to be
    // destroyed at the end.
    QVERIFY(own);
    QVERIFY(host::loadFontConfiguration());
    // The current configuration is only borrowed, so it is not destroyed here.
    FcConfig *ours = FcConfigGetCurrent();
    QVERIFY(ours != own);

    FcFontSet *ownFonts = FcConfigGetFonts(own, FcSetSystem);
    FcFontSet *ourFonts = FcConfigGetFonts(ours, FcSetSystem);
    QVERIFY(ownFonts && ourFonts);
    // Two empty sets would also have equal counts, so the set must hold something.
    QVERIFY(ourFonts->nfont > 0);
    QCOMPARE(ourFonts->nfont, ownFonts->nfont);
    QCOMPARE(bestMatch(ours, pattern), bestMatch(own, pattern));
    // Comes last, because the font set taken from this configuration is used up to here and
    // belongs to it.
    FcConfigDestroy(own);
}

void TstFonts::standInFacesAreFound_data()
{
    QTest::addColumn<QString>("face");
    QTest::addColumn<QString>("installed");
    // The first column is the Windows face a caller asks for, the second the installed family that
    // stands in for it.
    QTest::newRow("gothic") << QStringLiteral("ＭＳ ゴシック") << QStringLiteral("IPAGothic");
    QTest::newRow("proportional gothic") << QStringLiteral("ＭＳ Ｐゴシック") << QStringLiteral("IPAPGothic");
    QTest::newRow("mincho") << QStringLiteral("ＭＳ 明朝") << QStringLiteral("IPAMincho");
    QTest::newRow("digits") << QStringLiteral("カルベロ数字平体") << QStringLiteral("IPAPGothic");
    QTest::newRow("seven segments") << QStringLiteral("K_DegitA") << QStringLiteral("DSEG7 Classic");
}

void TstFonts::standInFacesAreFound()
{
    QFETCH(QString, face);
    QFETCH(QString, installed);
    // Runs before the face is asked for, and again for each row.
    host::installFontSubstitutions();
    const QFont font = host::faceFont(face);
    QCOMPARE(font.family().toCaseFolded(), installed.toCaseFolded());
    QCOMPARE(QFontInfo(font).family(), installed);
}

QTEST_MAIN(TstFonts)
#include "tst_fonts.moc"
