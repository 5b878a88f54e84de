#include "fonts.h"

#include <QFont>
#include <QString>

namespace host {

void installFontSubstitutions()
{
    struct Pair
    {
        const char16_t *face;
        const char16_t *stand_in;
    };
    static const Pair table[] = {
        {u"K_DegitA", u"DSEG7 Classic"},
        {u"K_DegitB", u"DSEG7 Modern"},
        {u"K_DegitC", u"DSEG14 Classic"},
        {u"ＭＳ ゴシック", u"IPAGothic"},
        {u"ＭＳ 明朝", u"IPAMincho"},
        {u"ＭＳ Ｐゴシック", u"IPAPGothic"},
        {u"カルベロ数字平体", u"IPAPGothic"},
    };
    for (const Pair &p : table)
        QFont::insertSubstitution(QString::fromUtf16(p.face), QString::fromUtf16(p.stand_in));
}

} // namespace host
