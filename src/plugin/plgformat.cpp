/*
 * Reads a ticket plug-in from JSON into a TicketPlugin, or gives the first fault found with its
 * place. parsePlugin checks size, encoding and structure on the raw bytes before the JSON parser
 * runs; Reader then walks the tree, using Obj to check keys, types and ranges. A broken rule is
 * thrown as Broken and caught in parsePlugin. The order in Reader::read matters, because items are
 * checked against the size, prints, bar code scheme and companies read before them.
 * parsePluginFile adds the pictures, which need the plug-in's folder.
 */
#include "plgformat.h"

#include "barcode.h"
#include "placeholders.h"

#include "host/picturereader.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QStringDecoder>

#include <cmath>
#include <set>

namespace plugin {

int TicketPlugin::barcodeCount() const
{
    int n = 0;
    for (const Item &i : items)
        n += std::holds_alternative<BarcodeItem>(i) ? 1 : 0;
    return n;
}

QString PluginError::toString() const
{
    if (line > 0)
        return QStringLiteral("line %1, column %2: %3").arg(line).arg(column).arg(reason);
    if (!where.isEmpty())
        return QStringLiteral("%1: %2").arg(where, reason);
    return reason;
}

namespace {

// A rule broken at a place in the structure; thrown inside the reader only.
struct Broken
{
    // A dotted path such as "items[2].box", empty for the root object.
    QString where;
    QString reason;
};

// Being noreturn, it can end choice and item without a value to return. Callers must run inside
// the try block of parsePlugin, the one place that catches Broken.
[[noreturn]] void fail(const QString &where, const QString &reason)
{
    throw Broken{where, reason};
}

void lineColumn(const QByteArray &bytes, qsizetype offset, int &line, int &column)
{
    line = 1;
    column = 1;
    // An offset past the end is taken as the end.
    offset = std::min(offset, bytes.size());
    for (qsizetype i = 0; i < offset; ++i) {
        if (bytes[i] == '\n') {
            ++line;
            column = 1;
        } else if ((uchar(bytes[i]) & 0xC0) != 0x80) {
            ++column; // columns count characters, not the bytes of one
        }
    }
}

// What the parser is not asked to judge, found in one pass before it runs:
// nesting deeper than the limit (so that a file of brackets cannot make it
// recurse) and a key written twice in one object (which the parser would
// quietly settle for the last). The offset of the first such place, or -1.
struct ScanResult
{
    qsizetype at = -1;
    QString reason;
};

// A JSON string's text between its quotes, escapes decoded, so that "wid\u0074h"
// is seen as the same key as "width". A broken escape is kept as written:
// the parser refuses it later.
QString decodeJsonString(QByteArrayView raw)
{
    QString out;
    // Start of the stretch not yet copied. Stretches are converted whole, so that no character of
    // several bytes is cut in two; a backslash is never a part of one in UTF-8.
    qsizetype plain = 0;
    for (qsizetype i = 0; i < raw.size(); ++i) {
        if (raw[i] != '\\')
            continue;
        out += QString::fromUtf8(raw.sliced(plain, i - plain));
        if (i + 1 >= raw.size())
            return out + QLatin1Char('\\');
        const char e = raw[++i];
        switch (e) {
        case 'n':
            out += u'\n';
            break;
        case 't':
            out += u'\t';
            break;
        case 'r':
            out += u'\r';
            break;
        case 'b':
            out += u'\b';
            break;
        case 'f':
            out += u'\f';
            break;
        case 'u': {
            bool ok = false;
            const ushort code = i + 4 < raw.size() ? raw.sliced(i + 1, 4).toByteArray().toUShort(&ok, 16) : 0;
            if (ok) {
                out += QChar(code); // a surrogate pair arrives as its two halves
                i += 4;
            } else {
                out += QLatin1String("\\u");
            }
            break;
        }
        default:
            out += QLatin1Char(e); // \" \\ \/
            break;
        }
        plain = i + 1;
    }
    return out + QString::fromUtf8(raw.sliced(plain));
}

// Keeps a stack of the open brackets and remembers the last string as a possible key, which a
// colon inside an object then confirms. Whether brackets match in kind is left to the parser.
ScanResult scanStructure(const QByteArray &bytes)
{
    // One open bracket. Each object has its own set of keys, so the same key in two different
    // objects is no duplicate.
    struct Level
    {
        bool object;
        std::set<QString> keys;
    };
    std::vector<Level> levels;
    QString lastString;
    qsizetype lastStringAt = -1;
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const char c = bytes[i];
        if (c == '"') {
            const qsizetype begin = i;
            for (++i; i < bytes.size() && bytes[i] != '"'; ++i)
                if (bytes[i] == '\\')
                    ++i;
            lastString = decodeJsonString(QByteArrayView(bytes).sliced(begin + 1, i - begin - 1));
            lastStringAt = begin;
            // Skips the reset at the end of the loop, so that the string is still remembered when
            // its colon comes.
            continue;
        }
        if (c == ':' && lastStringAt >= 0 && !levels.empty() && levels.back().object) {
            // insert reports false for a key already there; the error then points at the opening
            // quote of the second one.
            if (!levels.back().keys.insert(lastString).second)
                return {lastStringAt, QStringLiteral("the key \"%1\" is written twice").arg(lastString)};
        } else if (c == '[' || c == '{') {
            // Tested before the push, so exactly MaxNesting open levels are accepted and the next
            // one is refused.
            if (int(levels.size()) >= MaxNesting)
                return {i, QStringLiteral("nested deeper than %1 levels").arg(MaxNesting)};
            levels.push_back(Level{c == '{', {}});
        } else if ((c == ']' || c == '}') && !levels.empty()) {
            // A closing bracket with nothing open is passed over here, as the parser reports it.
            levels.pop_back();
        }
        // Blanks between a key and its colon keep the string; a comma, a bracket or a value's
        // characters drop it, so a string value is not taken for a key.
        if (c != ' ' && c != '\t' && c != '\n' && c != '\r')
            lastStringAt = c == ':' ? lastStringAt : -1;
    }
    return {};
}

// Worded to fit the messages "must be %1, not %2".
QString typeName(const QJsonValue &v)
{
    switch (v.type()) {
    case QJsonValue::Null:
        return QStringLiteral("null");
    case QJsonValue::Bool:
        return QStringLiteral("true/false");
    case QJsonValue::Double:
        return QStringLiteral("a number");
    case QJsonValue::String:
        return QStringLiteral("a text");
    case QJsonValue::Array:
        return QStringLiteral("a list");
    case QJsonValue::Object:
        return QStringLiteral("an object");
    case QJsonValue::Undefined:
        break;
    }
    return QStringLiteral("nothing");
}

// An object whose keys are all known; every read names its place.
class Obj
{
public:
    Obj(const QJsonObject &o, QString where, std::initializer_list<const char *> known)
        : m_o(o), m_where(std::move(where))
    {
        std::set<QString> names;
        for (const char *k : known)
            names.insert(QString::fromLatin1(k));
        // An unknown key is an error even where it would do no harm: a misspelt optional key would
        // otherwise count as left out and its default be used without a word.
        for (auto it = o.begin(); it != o.end(); ++it)
            if (!names.count(it.key()))
                fail(m_where, QStringLiteral("unknown key \"%1\"").arg(it.key()));
    }

    // True for a key whose value is null as well, so writing null does not select the default but
    // fails the type check in value.
    bool has(const char *key) const { return m_o.contains(QLatin1String(key)); }
    // "box" inside "items[2]" gives "items[2].box"; at the root the key stands alone.
    QString at(const char *key) const
    {
        return m_where.isEmpty() ? QString::fromLatin1(key) : m_where + u'.' + QLatin1String(key);
    }
    // The base of the typed readers below: it fails on a missing key, so those with a default ask
    // has first.
    QJsonValue value(const char *key, QJsonValue::Type type, const char *what) const
    {
        const QJsonValue v = m_o.value(QLatin1String(key));
        if (v.isUndefined())
            fail(at(key), QStringLiteral("missing"));
        if (v.type() != type)
            fail(at(key), QStringLiteral("must be %1, not %2").arg(QLatin1String(what), typeName(v)));
        return v;
    }
    QString text(const char *key, int maxChars, bool allowEmpty = true) const
    {
        const QString s = value(key, QJsonValue::String, "a text").toString();
        // Counts UTF-16 units, so a character beyond the basic plane counts as two.
        if (s.size() > maxChars)
            fail(at(key), QStringLiteral("longer than %1 characters").arg(maxChars));
        if (!allowEmpty && s.isEmpty())
            fail(at(key), QStringLiteral("must not be empty"));
        return s;
    }
    bool flag(const char *key, bool def) const
    {
        return has(key) ? value(key, QJsonValue::Bool, "true or false").toBool() : def;
    }
    double number(const char *key, double lo, double hi) const
    {
        const double d = value(key, QJsonValue::Double, "a number").toDouble();
        // The negated form refuses NaN along with values out of range.
        if (!(d >= lo && d <= hi))
            fail(at(key), QStringLiteral("must lie between %1 and %2").arg(lo).arg(hi));
        return d;
    }
    int integer(const char *key, int lo, int hi) const
    {
        const double d = number(key, lo, hi);
        // 40.0 passes as 40, 40.5 is refused. The range was checked by number, so the cast to int
        // cannot overflow.
        if (d != std::floor(d))
            fail(at(key), QStringLiteral("must be a whole number"));
        return int(d);
    }
    // Returns the position of the text in `names`. Callers cast it to an enumeration or compare it
    // with a number, so the order of each list is part of its meaning and must follow the
    // enumeration.
    int choice(const char *key, std::initializer_list<const char *> names, int def) const
    {
        if (!has(key))
            return def;
        const QString s = value(key, QJsonValue::String, "a text").toString();
        int i = 0;
        QStringList all;
        for (const char *n : names) {
            if (s == QLatin1String(n))
                return i;
            // Collected along the way, as only a text that matches no name needs the full list.
            all << QStringLiteral("\"%1\"").arg(QLatin1String(n));
            ++i;
        }
        fail(at(key), QStringLiteral("must be one of %1").arg(all.join(QStringLiteral(", "))));
    }
    QColor color(const char *key, const QColor &def) const
    {
        if (!has(key))
            return def;
        const QString s = value(key, QJsonValue::String, "a text").toString();
        // The pattern comes before QColor, which by itself would also take colour names and other
        // lengths of hex digits.
        static const QRegularExpression hex(QStringLiteral("^#[0-9A-Fa-f]{6}$"));
        if (!hex.match(s).hasMatch())
            fail(at(key), QStringLiteral("must be a colour \"#rrggbb\""));
        return QColor(s);
    }
    // Both limits are inclusive; equal ones ask for an exact count and get a shorter message.
    QJsonArray array(const char *key, int lo, int hi) const
    {
        const QJsonArray a = value(key, QJsonValue::Array, "a list").toArray();
        if (a.size() < lo || a.size() > hi)
            fail(at(key),
                 lo == hi ? QStringLiteral("must hold %1 entries").arg(lo)
                          : QStringLiteral("must hold %1 to %2 entries").arg(lo).arg(hi));
        return a;
    }
    // Numbers of a list, each within lo…hi.
    QList<double> numbers(const char *key, int count, double lo, double hi) const
    {
        // The exact count is settled here, so callers may index the result up to `count` - 1
        // without a test of their own.
        const QJsonArray a = array(key, count, count);
        QList<double> out;
        for (int i = 0; i < a.size(); ++i) {
            // Names the single entry, such as "items[2].box[3]".
            const QString where = at(key) + QStringLiteral("[%1]").arg(i);
            if (!a[i].isDouble())
                fail(where, QStringLiteral("must be a number, not %1").arg(typeName(a[i])));
            const double d = a[i].toDouble();
            if (!(d >= lo && d <= hi))
                fail(where, QStringLiteral("must lie between %1 and %2").arg(lo).arg(hi));
            out << d;
        }
        return out;
    }

private:
    QJsonObject m_o;
    QString m_where;
};

// Holds the plug-in while it is built. The const methods only compare with `t` and return their
// item or fill the one passed in; the read methods store into it. When a check throws, the
// half-filled plug-in goes away with the Reader.
struct Reader
{
    TicketPlugin t;

    QRectF box(const Obj &o) const
    {
        // In the order x, y, width, height.
        const QList<double> b = o.numbers("box", 4, 0, MaxTicketSide);
        const QRectF r(b[0], b[1], b[2], b[3]);
        if (r.width() <= 0 || r.height() <= 0)
            fail(o.at("box"), QStringLiteral("width and height must be above 0"));
        // A box may touch the ticket's edge; the 1e-9 forgives rounding in sums of fractions such
        // as 100.1 + 99.9.
        if (r.right() > t.width + 1e-9 || r.bottom() > t.height + 1e-9)
            fail(o.at("box"), QStringLiteral("reaches beyond the ticket (%1 × %2)").arg(t.width).arg(t.height));
        return r;
    }

    Template templ(const Obj &o, const char *key, int maxChars) const
    {
        QString why;
        // An empty text is refused here, so every template has at least one piece.
        const auto tp = parseTemplate(o.text(key, maxChars, false), &why);
        if (!tp)
            fail(o.at(key), why);
        for (const Piece &p : tp->pieces) {
            if (!p.field)
                continue;
            const Field f = *p.field;
            // Finds the entry a field depends on, or null when it is there or none is needed, as
            // for {ticket} and {row}. For example {youbi} comes from the date, so without
            // prints.date the message names that entry.
            const char *need = isDateField(f) ? (t.printsDate ? nullptr : "prints.date")
                : isTimeField(f)              ? (t.printsTime ? nullptr : "prints.time")
                : f == Field::Route           ? (t.printsRoute ? nullptr : "prints.route")
                : f == Field::Stop            ? (t.printsStop ? nullptr : "prints.stop")
                : (f == Field::Company || f == Field::CompanyNo) && t.companies.isEmpty() ? "companies"
                                                                                          : nullptr;
            if (need)
                fail(o.at(key), QStringLiteral("uses a placeholder that needs \"%1\"").arg(QLatin1String(need)));
        }
        return *tp;
    }

    // Every value a placeholder can bring that changes a bar code: each
    // company and none, with the longest values of the other fields (for QR,
    // whose size grows with its data) or the shortest (for the one-row codes,
    // whose length is fixed: the longest would only overflow their widths).
    // Both forms of the date text have the same length and QR mode, so one
    // stands for both.
    QList<TicketArgs> extremes(bool oneRow) const
    {
        QList<TicketArgs> out;
        // Starts at -1 for no company, so the list has one entry more than there are companies.
        for (int c = -1; c < int(t.companies.size()); ++c)
            out << (oneRow ? TicketArgs{QString(), QStringLiteral("01-01-2019"), QStringLiteral("00:00:00"), 0, 0, 1,
                                        qint16(c)}
                           : TicketArgs{QString(CheckedStopChars, QChar(0x6F22)), QStringLiteral("12-31-2099"),
                                        QStringLiteral("23:59:59"), MaxRouteNumber, 32767, 32767, qint16(c)});
        return out;
    }

    // Tries the code with every extreme: each must encode (or be empty, which
    // leaves the box empty) and fit its box with a whole pixel a module, and
    // on paper with the printer's module width.
    void tryBarcode(const Obj &o, const BarcodeItem &b, const Template &tp) const
    {
        // `need` gathers the largest minimum box over all fillings, `needMm` the greatest width on
        // paper. A default QSizeF is -1 by -1, so a code whose fillings are all empty asks nothing
        // of its box.
        const bool oneRow = b.symbology != Symbology::Qr;
        QSizeF need;
        double needMm = 0;
        // A template without a company field fills in the same for every company; each distinct
        // text is encoded just once.
        std::set<QString> tried;
        for (const TicketArgs &a : extremes(oneRow)) {
            bool tooWide = false;
            const QString filled = expand(tp, a, t.companies, &tooWide);
            // A number beyond its width leaves a one-row code empty, noted
            // where it is drawn; and a code of no data is no code.
            if ((oneRow && tooWide) || filled.isEmpty() || !tried.insert(filled).second)
                continue;
            // A JAN's 13th digit is always the one computed here.
            if (b.symbology == Symbology::Ean13 && filled.size() != 12)
                fail(o.at("data"),
                     QStringLiteral("ean13 cannot encode \"%1\": JAN/EAN-13 takes 12 digits (its 13th, the "
                                    "check digit, is added)")
                         .arg(filled));
            // From here on the check digit is included, so that the size tested is the size of the
            // complete code.
            const QString data = barcodeContent(b, filled);
            QString why;
            const auto shape = encodeBarcode(b.symbology, data, &why, b.ratio);
            if (!shape)
                fail(o.at("data"),
                     QStringLiteral("%1 cannot encode \"%2\": %3")
                         .arg(symbologyName(b.symbology), data.size() > 40 ? data.left(40) + u'…' : data, why));
            // expandedTo takes the larger width and the larger height separately.
            need = need.expandedTo(minimumBarcodeBox(*shape));
            // totalWide counts units, so it is divided back into narrow modules: 140 units at two
            // a module and 0.25 mm need 140 / 2 * 0.25 = 17.5 mm.
            if (b.moduleMm > 0)
                needMm = std::max(needMm, b.moduleMm * shape->totalWide() / shape->unitsPerModule);
        }
        if (b.box.width() < need.width() || b.box.height() < need.height())
            fail(o.at("box"),
                 QStringLiteral("too small for the bar code: it needs at least %1 × %2")
                     .arg(need.width())
                     .arg(need.height()));
        // Scales the box from ticket pixels to paper: 200 pixels of a ticket 400 wide and 50 mm
        // across are 25 mm.
        const double boxMm = b.box.width() * t.sizeMm.width() / t.width;
        // `needMm` is still 0 when no module width was asked for, and the test then passes.
        if (needMm > boxMm + 1e-6)
            fail(o.at("moduleMm"),
                 QStringLiteral("the code needs %1 mm at modules of %2 mm; its box is %3 mm wide")
                     .arg(needMm, 0, 'f', 1)
                     .arg(b.moduleMm)
                     .arg(boxMm, 0, 'f', 1));
    }

    void barcodeItem(const Obj &o, BarcodeItem &b) const
    {
        // Asked first because choice would settle a missing key with its default, codabar.
        if (!o.has("symbology"))
            fail(o.at("symbology"), QStringLiteral("missing"));
        b.symbology = Symbology(o.choice("symbology", {"codabar", "itf", "code39", "qr", "code128", "ean13"}, 0));
        // The parsed pieces serve the checks below; the item itself stores the text as written.
        const Template tp = templ(o, "data", MaxTextChars);
        b.data = o.text("data", MaxTextChars);
        b.box = box(o);
        b.color = o.color("color", Qt::black);
        b.checkDigit = o.flag("check", false);
        // Only a true "check" is refused. EAN-13 is refused as well, since its check digit is
        // added without asking.
        if (b.checkDigit && !takesCheckDigit(b.symbology))
            fail(o.at("check"),
                 QStringLiteral("%1 has no check digit to add (\"check\" is for codabar and itf)")
                     .arg(symbologyName(b.symbology)));
        // 0 stands for no wish, which tryBarcode recognises by its test for above 0.
        b.moduleMm = o.has("moduleMm") ? o.number("moduleMm", MinModuleMm, MaxModuleMm) : 0;
        if (o.has("ratio")) {
            if (!takesRatio(b.symbology))
                fail(o.at("ratio"),
                     QStringLiteral("%1 has bars of one width (\"ratio\" is for codabar, itf and code39)")
                         .arg(symbologyName(b.symbology)));
            b.ratio = o.number("ratio", 2, 3);
            // Twice the ratio must be whole: 2.5 gives 5 and passes, 2.3 gives 4.6 and fails.
            // widenTo relies on this, as it knows only whole and half modules.
            if (b.ratio * 2 != std::floor(b.ratio * 2))
                fail(o.at("ratio"), QStringLiteral("must be 2, 2.5 or 3"));
        }
        for (const Piece &p : tp.pieces) {
            if (!p.field)
                continue;
            // With words or numbers of free width the code's length would change from ticket to
            // ticket. QR may take any field.
            if (b.symbology != Symbology::Qr && (!isNumericField(*p.field) || p.width == 0))
                fail(o.at("data"),
                     QStringLiteral("a one-row bar code takes only numbers of fixed width, "
                                    "such as {ticket:3}"));
        }
        // The written letters are checked alone too, so that the reason
        // names the letter rather than a filled-in example.
        if (b.symbology != Symbology::Qr)
            for (const Piece &p : tp.pieces)
                for (QChar c : p.literal)
                    if (c.isLower())
                        fail(o.at("data"),
                             QStringLiteral("%1 takes no small letters (\"%2\"): write capitals")
                                 .arg(symbologyName(b.symbology), c));
        // Comes last, because it reads the symbology, box, check digit, module width and ratio set
        // above.
        tryBarcode(o, b, tp);
    }

    TextItem textItem(const QJsonObject &raw, const QString &where) const
    {
        const Obj o(
            raw, where,
            {"type", "text", "box", "face", "font", "size", "weight", "align", "valign", "color", "vertical", "fit"});
        TextItem x;
        // Called for its checks alone; the item keeps the unparsed text.
        templ(o, "text", MaxTextChars);
        x.text = o.text("text", MaxTextChars);
        x.box = box(o);
        x.face = Face(o.choice("face", {"gothic", "pgothic", "mincho"}, 0));
        // An empty family means that no "font" was given, since an empty name is refused.
        x.family = o.has("font") ? o.text("font", MaxFontNameChars, false) : QString();
        x.vertical = o.flag("vertical", false);
        x.fit = Fit(o.choice("fit", {"clip", "shrink", "wrap"}, 0));
        x.sizePx = o.has("size") ? o.integer("size", MinTextPx, MaxTextPx) : 12;
        x.bold = o.choice("weight", {"normal", "bold"}, 0) == 1;
        x.align = HAlign(o.choice("align", {"left", "center", "right"}, 0));
        // Without "valign" the text goes to the middle, index 1, while "align" falls back to the
        // left.
        x.valign = VAlign(o.choice("valign", {"top", "middle", "bottom"}, 1));
        x.color = o.color("color", Qt::black);
        return x;
    }

    LineItem lineItem(const QJsonObject &raw, const QString &where) const
    {
        const Obj o(raw, where, {"type", "from", "to", "width", "color"});
        LineItem x;
        const QList<double> a = o.numbers("from", 2, 0, MaxTicketSide);
        const QList<double> b = o.numbers("to", 2, 0, MaxTicketSide);
        // numbers allowed each coordinate up to MaxTicketSide; here both ends are held against
        // this ticket's own size, and `key` names the end that fails. A point on the edge passes.
        for (const auto &[pt, key] : {std::pair{a, "from"}, std::pair{b, "to"}})
            if (pt[0] > t.width || pt[1] > t.height)
                fail(o.at(key), QStringLiteral("lies beyond the ticket (%1 × %2)").arg(t.width).arg(t.height));
        x.line = QLineF(a[0], a[1], b[0], b[1]);
        x.width = o.has("width") ? o.number("width", 0.1, MaxStrokePx) : 1;
        x.color = o.color("color", Qt::black);
        return x;
    }

    BoxItem boxItem(const QJsonObject &raw, const QString &where) const
    {
        const Obj o(raw, where, {"type", "box", "width", "color", "fill"});
        BoxItem x;
        x.box = box(o);
        // Takes 0 as a width, where a line needs at least 0.1.
        x.width = o.has("width") ? o.number("width", 0, MaxStrokePx) : 1;
        x.color = o.color("color", Qt::black);
        // Without the key `fill` keeps its initial value; the black passed as default is never
        // used.
        if (o.has("fill"))
            x.fill = o.color("fill", Qt::black);
        return x;
    }

    PictureItem pictureItem(const QJsonObject &raw, const QString &where) const
    {
        const Obj o(raw, where, {"type", "file", "box"});
        PictureItem x;
        x.file = o.text("file", 255, false);
        // A backslash separates folders on Windows, and a leading colon makes Qt look among its
        // built-in resources. A path that climbs out by ".." is caught in loadPicture, once it is
        // resolved.
        if (QDir::isAbsolutePath(x.file) || x.file.contains(u'\\') || x.file.startsWith(u':'))
            fail(o.at("file"), QStringLiteral("must be a path relative to the plug-in's folder"));
        if (!x.file.endsWith(QLatin1String(".png"), Qt::CaseInsensitive))
            fail(o.at("file"), QStringLiteral("must name a PNG file (.png)"));
        x.box = box(o);
        return x;
    }

    Item item(const QJsonValue &v, const QString &where) const
    {
        if (!v.isObject())
            fail(where, QStringLiteral("must be an object, not %1").arg(typeName(v)));
        const QJsonObject raw = v.toObject();
        // A missing or non-text type reads as empty and matches none of the names, so it falls
        // through to the two messages at the end.
        const QString type = raw.value(QLatin1String("type")).toString();
        if (type == QLatin1String("text"))
            return textItem(raw, where);
        if (type == QLatin1String("line"))
            return lineItem(raw, where);
        if (type == QLatin1String("box"))
            return boxItem(raw, where);
        if (type == QLatin1String("picture"))
            return pictureItem(raw, where);
        if (type == QLatin1String("barcode")) {
            const Obj o(raw, where, {"type", "symbology", "data", "box", "color", "check", "moduleMm", "ratio"});
            BarcodeItem x;
            barcodeItem(o, x);
            return x;
        }
        // Tells a missing type from a wrong one; "type": 5 gets the list of names below.
        if (!raw.contains(QLatin1String("type")))
            fail(where + QStringLiteral(".type"), QStringLiteral("missing"));
        fail(where + QStringLiteral(".type"),
             QStringLiteral("must be one of \"text\", \"line\", \"box\", \"picture\", \"barcode\""));
    }

    void readSize(const Obj &o)
    {
        t.width = o.integer("width", MinTicketSide, MaxTicketSide);
        t.height = o.integer("height", MinTicketSide, MaxTicketSide);
        // The default paper size stands unless "sizeMm" replaces it at the end.
        t.sizeMm = QSizeF(t.width * DefaultMmPerPixel, t.height * DefaultMmPerPixel);
        if (!o.has("sizeMm"))
            return;
        const QList<double> mm = o.numbers("sizeMm", 2, MinSizeMm, MaxSizeMm);
        // Paper of other proportions would stretch the ticket's letters.
        const double ratio = (mm[0] / mm[1]) / (double(t.width) / t.height);
        // Two percent either way are allowed. For a ticket of 400 × 200, paper of 80 × 40.5 mm
        // gives 0.988 and passes, while 80 × 41 gives 0.976 and fails.
        if (ratio < 0.98 || ratio > 1.02)
            fail(o.at("sizeMm"),
                 QStringLiteral("must keep the ticket's proportions %1 × %2 (for %3 mm wide: %4 mm high)")
                     .arg(t.width)
                     .arg(t.height)
                     .arg(mm[0])
                     .arg(mm[0] * t.height / t.width, 0, 'f', 1));
        t.sizeMm = QSizeF(mm[0], mm[1]);
    }

    void readPrints(const Obj &o)
    {
        // A flag left out is false, and templ then refuses the fields that depend on it.
        const Obj p(o.value("prints", QJsonValue::Object, "an object").toObject(), QStringLiteral("prints"),
                    {"date", "time", "route", "stop"});
        t.printsDate = p.flag("date", false);
        t.printsTime = p.flag("time", false);
        t.printsRoute = p.flag("route", false);
        t.printsStop = p.flag("stop", false);
    }

    void readBarcodeScheme(const Obj &o)
    {
        const Obj b(o.value("barcode", QJsonValue::Object, "an object").toObject(), QStringLiteral("barcode"),
                    {"scheme", "maxRoute", "stops"});
        BarcodeScheme s;
        // As with the symbology, choice would quietly take the first name for a missing scheme.
        if (!b.has("scheme"))
            fail(b.at("scheme"), QStringLiteral("missing"));
        s.serial = b.choice("scheme", {"serial", "route-return"}, 0) == 0;
        s.maxRoute = b.integer("maxRoute", 1, MaxRouteNumber);
        const QList<double> stops = b.numbers("stops", 2, 0, MaxStopNumber);
        // numbers checks only type and range, so whole values and their order are checked here.
        // Equal stops pass, for a range of one.
        if (stops[0] != std::floor(stops[0]) || stops[1] != std::floor(stops[1]) || stops[0] > stops[1])
            fail(b.at("stops"), QStringLiteral("must be two whole numbers, the lowest first"));
        s.firstStop = int(stops[0]);
        s.lastStop = int(stops[1]);
        // Once set, this also tells readItems that the "barcode" entry exists.
        t.barcode = s;
    }

    void readCompanies(const Obj &o)
    {
        const QJsonArray a = o.array("companies", 1, MaxCompanies);
        for (int i = 0; i < a.size(); ++i) {
            // The place is put together by hand, since a list's entries are not objects that an
            // Obj could name.
            const QString where = QStringLiteral("companies[%1]").arg(i);
            if (!a[i].isString())
                fail(where, QStringLiteral("must be a text, not %1").arg(typeName(a[i])));
            const QString name = a[i].toString();
            if (name.isEmpty() || name.size() > MaxCompanyChars)
                fail(where, QStringLiteral("must hold 1 to %1 characters").arg(MaxCompanyChars));
            // Order counts: the position here is the index that TicketArgs::company refers to, and
            // {companyno} prints it plus 1.
            t.companies << name;
        }
    }

    void readItems(const Obj &o)
    {
        const QJsonArray items = o.array("items", 0, MaxItems);
        int pictures = 0;
        for (int i = 0; i < items.size(); ++i) {
            const QString where = QStringLiteral("items[%1]").arg(i);
            // Appended before the counts below, which therefore include the new item. Items keep
            // the order of the file.
            t.items.append(item(items[i], where));
            // The counter moves only for a picture, because && stops at the first false part.
            if (std::holds_alternative<PictureItem>(t.items.last()) && ++pictures > MaxPictures)
                fail(where, QStringLiteral("more than %1 pictures").arg(MaxPictures));
            if (std::holds_alternative<BarcodeItem>(t.items.last())) {
                // Scheme and codes go together: a code without the entry fails here, and an entry
                // without any code fails after the loop.
                if (!t.barcode)
                    fail(where, QStringLiteral("a bar code needs the \"barcode\" entry"));
                if (t.barcodeCount() > MaxBarcodes)
                    fail(where, QStringLiteral("more than %1 bar codes").arg(MaxBarcodes));
            }
        }
        if (t.barcode && t.barcodeCount() == 0)
            fail(QStringLiteral("barcode"), QStringLiteral("the ticket declares bar codes but draws none"));
    }

    void read(const QJsonObject &root)
    {
        const Obj o(root, QString(),
                    {"version", "width", "height", "sizeMm", "comment", "prints", "barcode", "companies", "background",
                     "items"});
        // Compared as a number, so 1.0 is accepted like 1.
        if (o.value("version", QJsonValue::Double, "a number").toDouble() != 1)
            fail(o.at("version"), QStringLiteral("must be 1: this reader knows no other version"));
        readSize(o);
        t.comment = o.has("comment") ? o.text("comment", MaxCommentChars) : QString();
        if (o.has("prints"))
            readPrints(o);
        if (o.has("barcode"))
            readBarcodeScheme(o);
        if (o.has("companies"))
            readCompanies(o);
        t.background = o.color("background", Qt::white);
        // Each item is judged by the parts read above, so this call has to stay behind them.
        readItems(o);
    }
};

} // namespace

ParseResult parsePlugin(const QByteArray &bytes)
{
    ParseResult r;
    if (bytes.size() > MaxFileBytes) {
        r.error.reason = QStringLiteral("the file is larger than %1 KiB").arg(MaxFileBytes / 1024);
        return r;
    }
    // Gives blank files a reason of their own in place of the parser's message.
    if (bytes.trimmed().isEmpty()) {
        r.error.reason = QStringLiteral("the file is empty");
        return r;
    }
    {
        // Stateless makes a character cut off at the end of the file an error; otherwise the
        // decoder would wait for its remaining bytes.
        QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        // The decoder does its work only when its result becomes a QString, so this assignment is
        // needed for hasError to have anything to report.
        const QString text = utf8(bytes);
        Q_UNUSED(text);
        if (utf8.hasError()) {
            r.error.reason = QStringLiteral("the file is not UTF-8 text");
            return r;
        }
    }
    // Must run before fromJson, which would otherwise meet the deep nesting itself and merge
    // doubled keys.
    if (const ScanResult scan = scanStructure(bytes); scan.at >= 0) {
        lineColumn(bytes, scan.at, r.error.line, r.error.column);
        r.error.reason = scan.reason;
        return r;
    }
    QJsonParseError pe;
    const QJsonDocument doc = QJsonDocument::fromJson(bytes, &pe);
    if (pe.error != QJsonParseError::NoError) {
        // The parser stops just past the character it could not take.
        lineColumn(bytes, std::max<qsizetype>(0, pe.offset - 1), r.error.line, r.error.column);
        r.error.reason = pe.errorString();
        return r;
    }
    // A list is valid JSON as well, but Reader needs named entries.
    if (!doc.isObject()) {
        r.error.reason = QStringLiteral("the file must hold one object { … }");
        return r;
    }
    try {
        Reader reader;
        reader.read(doc.object());
        // Set only after the whole tree was read, so a thrown fault leaves `plugin` empty.
        r.plugin = std::move(reader.t);
    } catch (const Broken &b) {
        // The tree no longer knows positions in the text, so these errors carry a path and no
        // line.
        r.error.where = b.where;
        r.error.reason = b.reason;
    }
    return r;
}

namespace {

// Reads the picture an item names into it, counting its pixels to the
// others'; why it cannot be used, or an empty text.
QString loadPicture(const QString &folder, PictureItem &pic, qint64 &pixels)
{
    // Links are followed before the test, so none can lead outside.
    const QFileInfo picInfo(QDir(folder).filePath(pic.file));
    const QString real = picInfo.canonicalFilePath();
    // canonicalFilePath is empty for a file that does not exist, and also for a link whose target
    // is gone.
    if (real.isEmpty())
        return QStringLiteral("no such picture \"%1\"").arg(pic.file);
    // The reader gets the same limits in both calls below; the byte limit is tested here too, for
    // a message with the size.
    host::PictureLimits limits;
    limits.maxBytes = MaxPictureBytes;
    limits.maxSide = MaxPictureSide;
    limits.allocationMiB = PictureAllocationMiB;
    limits.timeLimitMs = PictureTimeLimitMs;
    limits.format = "png";
    // A FIFO, a device or a folder in a picture's place (or a link to
    // one, such as /dev/zero) is named for what it is; the reader looks
    // without opening it.
    if (!picInfo.isFile())
        return QStringLiteral("\"%1\" is %2").arg(pic.file, host::readPicture(real, limits).reason);
    // The added slash keeps out a neighbour whose name begins alike: for the folder /p/a, the file
    // /p/ab/x.png does not match. `folder` has to be canonical too, or links in it would make
    // every picture fail.
    if (!real.startsWith(folder + u'/'))
        return QStringLiteral("\"%1\" lies outside the plug-in's folder").arg(pic.file);
    if (QFileInfo(real).size() > MaxPictureBytes)
        return QStringLiteral("\"%1\" is larger than %2 KiB").arg(pic.file).arg(MaxPictureBytes / 1024);
    QFile picFile(real);
    // Compares the first eight bytes with the PNG signature, so a file that merely bears the name
    // .png is turned away before decoding. A shorter file gives fewer bytes and fails as well.
    if (!picFile.open(QIODevice::ReadOnly) || picFile.read(8) != QByteArray("\x89PNG\r\n\x1a\n", 8))
        return QStringLiteral("\"%1\" is not a PNG picture").arg(pic.file);
    picFile.close();
    const host::PictureRead read = host::readPicture(real, limits);
    // Kept apart from other failures for the wording: this reason completes a sentence with "is".
    if (read.error == host::PictureRead::Error::TooLarge)
        return QStringLiteral("\"%1\" is %2").arg(pic.file, read.reason);
    if (!read.ok())
        return QStringLiteral("\"%1\" cannot be read: %2").arg(pic.file, read.reason);
    // Widened before multiplying, so that the product cannot overflow an int. The sum runs on
    // across calls and limits the pictures as a whole.
    pixels += qint64(read.image.width()) * read.image.height();
    if (pixels > MaxPicturePixels)
        return QStringLiteral("the pictures together are larger than %1 pixels").arg(MaxPicturePixels);
    // Stored only after every test has passed.
    pic.image = read.image;
    return {};
}

} // namespace

ParseResult parsePluginFile(const QString &path)
{
    ParseResult r;
    QFile file(path);
    const QFileInfo info(path);
    // isFile comes before open, since opening a FIFO could block.
    if (!info.isFile() || !file.open(QIODevice::ReadOnly)) {
        r.error.reason = QStringLiteral("cannot open the file");
        return r;
    }
    // Never more than one byte past the limit is read.
    const QByteArray bytes = file.read(MaxFileBytes + 1);
    // The byte beyond the limit is what lets the size test in parsePlugin notice a file that is
    // too large.
    r = parsePlugin(bytes);
    if (!r.plugin)
        return r;

    // Resolved like the pictures' own paths, so that loadPicture can compare the two as text.
    const QString folder = info.absoluteDir().canonicalPath();
    // Shared by all calls of loadPicture, which adds to it.
    qint64 pixels = 0;
    for (qsizetype i = 0; i < r.plugin->items.size(); ++i) {
        auto *pic = std::get_if<PictureItem>(&r.plugin->items[i]);
        if (!pic)
            continue;
        const QString reason = loadPicture(folder, *pic, pixels);
        if (!reason.isEmpty()) {
            // One unusable picture withdraws the whole plug-in, so a result never holds both a
            // plug-in and an error.
            r.plugin.reset();
            // The index is the item's place in the file, matching the paths that readItems writes.
            r.error.where = QStringLiteral("items[%1].file").arg(i);
            r.error.reason = reason;
            return r;
        }
    }
    return r;
}

} // namespace plugin
