#include "fonts.h"

#include <QFont>
#include <QGuiApplication>
#include <QString>

#include <fontconfig/fontconfig.h>

namespace host {

void installFontSubstitutions()
{
    struct Pair
    {
        const char16_t *face;
        const char16_t *stand_in;
    };
    static const Pair table[] = {
        {u"K_DegitA", u"DSEG7 Classic"},      {u"K_DegitB", u"DSEG7 Modern"}, {u"K_DegitC", u"DSEG14 Classic"},
        {u"ＭＳ ゴシック", u"IPAGothic"},     {u"ＭＳ 明朝", u"IPAMincho"},   {u"ＭＳ Ｐゴシック", u"IPAPGothic"},
        {u"カルベロ数字平体", u"IPAPGothic"},
    };
    for (const Pair &p : table)
        QFont::insertSubstitution(QString::fromUtf16(p.face), QString::fromUtf16(p.stand_in));
}

QFont faceFont(const QString &face)
{
    QFont font(QFont::substitute(face));
    // Drawn with the face's own hints, as the board's desktop draws its
    // faces, rather than analysed afresh for light hinting.
    font.setHintingPreference(QFont::PreferFullHinting);
    return font;
}

QFont desktopFont()
{
    QFont font = faceFont(QStringLiteral("ＭＳ Ｐゴシック"));
    font.setPointSize(9);
    return font;
}

void setUpFonts()
{
    installFontSubstitutions();
    QGuiApplication::setFont(desktopFont());
}

bool loadFontConfiguration()
{
    FcConfig *config = FcConfigCreate();
    if (!config)
        return false;
    // Without a cache folder every font file would be read on each start.
    bool ok = FcConfigParseAndLoad(config, nullptr, FcTrue);
    if (ok) {
        FcStrList *caches = FcConfigGetCacheDirs(config);
        ok = caches && FcStrListNext(caches);
        if (caches)
            FcStrListDone(caches);
    }
    ok = ok && FcConfigBuildFonts(config) && FcConfigSetCurrent(config);
    // Made current, the configuration is held by the library (which lets the
    // one before it go) until the end of the program; the reference this
    // function made is given back either way.
    FcConfigDestroy(config);
    return ok;
}

} // namespace host
