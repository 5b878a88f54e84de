/*
 * Builds the fixed lists and strings the option pages show, and finds the blank runs in captions
 * that BlankRoomRow covers with its lists. The functions keep no state: each result depends on the
 * arguments alone.
 */
#include "optiontexts.h"

namespace settings {

QStringList seirikenModeRows()
{
    struct Row
    {
        const char *prefix;
        int number;
    };
    // PanelPage returns the chosen row's index as the numbering mode, so moving a row changes the
    // mode it selects.
    static const Row rows[] = {
        {"1,2,3...", 24},           {"0,1,2...", 23},           {"「なし」、1,2...", 23},   {"「なし」、2,3...", 24},
        {"「無券」、1,2...", 23},   {"「無券」、2,3...", 24},   {"「券なし」、1,2...", 23}, {"「券なし」、2,3...", 24},
        {"「券無し」、1,2...", 23}, {"「券無し」、2,3...", 24}, {"(無地)、1,2...", 23},     {"(無地)、2,3...", 24},
    };
    QStringList out;
    // Prefix, one blank, number: the second row reads "0,1,2... 23".
    for (const Row &r : rows)
        out.append(QString::fromUtf8(r.prefix) + QLatin1Char(' ') + QString::number(r.number));
    out[0] += QStringLiteral(" （既定の表示）");
    return out;
}

QStringList numberItems(int n)
{
    QStringList out;
    for (int i = 1; i <= n; ++i)
        out.append(QString::number(i));
    return out;
}

QString formatFixedDate(const host::SystemTime &date)
{
    return QStringLiteral("%1/%2/%3")
        .arg(date.wYear)
        .arg(date.wMonth, 2, 10, QLatin1Char('0'))
        .arg(date.wDay, 2, 10, QLatin1Char('0'));
}

// Joins descriptions and patterns, given in turn, into a Windows filter: a NUL after each string
// and one more to end the list, so {"A", "*.a"} becomes A, NUL, *.a, NUL, NUL.
static QString filterList(const QStringList &texts)
{
    QString out;
    for (const QString &t : texts)
        out += t + QChar(0);
    return out + QChar(0);
}

QString soundFilter()
{
    return filterList({QStringLiteral("Waveサウンド(*.wav)"), QStringLiteral("*.wav"),
                       QStringLiteral("MP3サウンド(*.mp3)"), QStringLiteral("*.mp3"),
                       QStringLiteral("MIDIシーケンス(*.mid)"), QStringLiteral("*.mid")});
}

QString pluginFilter()
{
    return filterList({QStringLiteral("整理券プラグイン(*.4SP)"), QStringLiteral("*.4SP")});
}

QString panelPictureFilter()
{
    return filterList({QStringLiteral("ビットマップ(*.bmp)"), QStringLiteral("*.bmp"), QStringLiteral("GIF画像(*.gif)"),
                       QStringLiteral("*.gif"), QStringLiteral("JPEG画像(*.jpg)"), QStringLiteral("*.jpg")});
}

// One pass over the caption: "A  B C" gives the single run {1, 2}, since the lone space at 4 is an
// ordinary word gap.
QList<BlankRun> blankRuns(const QString &caption)
{
    QList<BlankRun> runs;
    qsizetype i = 0;
    while (i < caption.size()) {
        if (caption[i] != QChar(0x3000) && caption[i] != QLatin1Char(' ')) {
            ++i;
            continue;
        }
        const qsizetype start = i;
        while (i < caption.size() && (caption[i] == QChar(0x3000) || caption[i] == QLatin1Char(' ')))
            ++i;
        if (i - start >= 2)
            runs.append({start, i - start});
    }
    return runs;
}

} // namespace settings
