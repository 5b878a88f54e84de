/*
 * Writes the texts of the 24 ticket labels in full-width digits, and the text of the box for a
 * failure. The numbering mode settles label 1's face and caption first and the label texts
 * afterwards, because in modes 2 to 11 label 1 repeats that caption.
 */
#include "seiriken.h"

namespace board {

QString seirikenNumberText(int n, bool zeroPad)
{
    QString ascii = zeroPad ? QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0')) : QString::number(n);
    QString wide;
    for (QChar c : ascii) {
        if (c.isDigit())
            wide += QChar(u'０' + (c.unicode() - u'0'));
        else if (c == u'-')
            wide += QChar(u'－');
        else
            wide += c;
    }
    return wide;
}

SeirikenTexts seirikenNumTexts(int mode, int zeroPad)
{
    // Row k of the numbering list: the caption of the "no ticket" label 1.
    static const char16_t *const label1Captions[] = {
        u"", u"", u"な し", u"な し", u"無 券", u"無 券", u"券なし", u"券なし", u"券無し", u"券無し", u"", u"",
    };
    SeirikenTexts t;
    const bool pad = zeroPad != 0;
    if (mode < 2) {
        t.label1Face = CalberoFace;
    } else {
        t.label1Face = PGothicFace;
        t.setsLabel1Caption = true;
        t.label1Caption = mode <= 11 ? QString::fromUtf16(label1Captions[mode]) : QString();
    }
    // Modes above 11 still set label 1's caption, to an empty text, while negative modes leave it
    // alone; neither fills the labels.
    if (mode < 0 || mode > 11)
        return t;

    // Label 5 reads 5 in modes 0 and 3, but 4 in modes 1 and 2.
    for (int k = 1; k <= 24; ++k) {
        if (mode == 0) {
            t.labels << seirikenNumberText(k, pad);
        } else if (mode == 1) {
            t.labels << seirikenNumberText(k - 1, pad);
        } else if (k == 1) {
            t.labels << t.label1Caption;
        } else {
            // Even modes count the "no ticket" label as ticket 0, odd ones skip it.
            t.labels << seirikenNumberText(mode % 2 == 0 ? k - 1 : k, pad);
        }
    }
    return t;
}

QString seirikenNumSetErrorText(int code, const QString &description)
{
    const QString crlf = QStringLiteral("\r\n");
    return QStringLiteral("エラーです！") + crlf + crlf + QStringLiteral("コード：") + QString::number(code) + crlf
        + crlf + QStringLiteral("内容：") + description + crlf + crlf
        + QStringLiteral("モジュール：IniIO-SeirikenNumSet( )");
}

} // namespace board
