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
    QString where;
    QString reason;
};

[[noreturn]] void fail(const QString &where, const QString &reason)
{
    throw Broken{where, reason};
}

void lineColumn(const QByteArray &bytes, qsizetype offset, int &line, int &column)
{
    line = 1;
    column = 1;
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

ScanResult scanStructure(const QByteArray &bytes)
{
    struct Level
    {
        bool object;
        std::set<QByteArray> keys;
    };
    std::vector<Level> levels;
    QByteArray lastString;
    qsizetype lastStringAt = -1;
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const char c = bytes[i];
        if (c == '"') {
            const qsizetype begin = i;
            for (++i; i < bytes.size() && bytes[i] != '"'; ++i)
                if (bytes[i] == '\\')
                    ++i;
            lastString = bytes.mid(begin + 1, i - begin - 1);
            lastStringAt = begin;
            continue;
        }
        if (c == ':' && lastStringAt >= 0 && !levels.empty() && levels.back().object) {
            if (!levels.back().keys.insert(lastString).second)
                return {lastStringAt,
                        QStringLiteral("the key \"%1\" is written twice").arg(QString::fromUtf8(lastString))};
        } else if (c == '[' || c == '{') {
            if (int(levels.size()) >= MaxNesting)
                return {i, QStringLiteral("nested deeper than %1 levels").arg(MaxNesting)};
            levels.push_back(Level{c == '{', {}});
        } else if ((c == ']' || c == '}') && !levels.empty()) {
            levels.pop_back();
        }
        if (c != ' ' && c != '\t' && c != '\n' && c != '\r')
            lastStringAt = c == ':' ? lastStringAt : -1;
    }
    return {};
}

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
        for (auto it = o.begin(); it != o.end(); ++it)
            if (!names.count(it.key()))
                fail(m_where, QStringLiteral("unknown key \"%1\"").arg(it.key()));
    }

    bool has(const char *key) const { return m_o.contains(QLatin1String(key)); }
    QString at(const char *key) const
    {
        return m_where.isEmpty() ? QString::fromLatin1(key) : m_where + u'.' + QLatin1String(key);
    }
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
        if (!(d >= lo && d <= hi))
            fail(at(key), QStringLiteral("must lie between %1 and %2").arg(lo).arg(hi));
        return d;
    }
    int integer(const char *key, int lo, int hi) const
    {
        const double d = number(key, lo, hi);
        if (d != std::floor(d))
            fail(at(key), QStringLiteral("must be a whole number"));
        return int(d);
    }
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
        static const QRegularExpression hex(QStringLiteral("^#[0-9A-Fa-f]{6}$"));
        if (!hex.match(s).hasMatch())
            fail(at(key), QStringLiteral("must be a colour \"#rrggbb\""));
        return QColor(s);
    }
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
        const QJsonArray a = array(key, count, count);
        QList<double> out;
        for (int i = 0; i < a.size(); ++i) {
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

struct Reader
{
    TicketPlugin t;

    QRectF box(const Obj &o) const
    {
        const QList<double> b = o.numbers("box", 4, 0, MaxTicketSide);
        const QRectF r(b[0], b[1], b[2], b[3]);
        if (r.width() <= 0 || r.height() <= 0)
            fail(o.at("box"), QStringLiteral("width and height must be above 0"));
        if (r.right() > t.width + 1e-9 || r.bottom() > t.height + 1e-9)
            fail(o.at("box"), QStringLiteral("reaches beyond the ticket (%1 × %2)").arg(t.width).arg(t.height));
        return r;
    }

    Template templ(const Obj &o, const char *key, int maxChars) const
    {
        QString why;
        const auto tp = parseTemplate(o.text(key, maxChars, false), &why);
        if (!tp)
            fail(o.at(key), why);
        struct Need
        {
            Field f;
            bool on;
            const char *capability;
        };
        const Need needs[] = {
            {Field::Date, t.printsDate, "prints.date"},
            {Field::Ymd, t.printsDate, "prints.date"},
            {Field::Time, t.printsTime, "prints.time"},
            {Field::Route, t.printsRoute, "prints.route"},
            {Field::Stop, t.printsStop, "prints.stop"},
            {Field::Company, !t.companies.isEmpty(), "companies"},
            {Field::CompanyNo, !t.companies.isEmpty(), "companies"},
        };
        for (const Need &n : needs)
            if (tp->uses(n.f) && !n.on)
                fail(o.at(key),
                     QStringLiteral("uses a placeholder that needs \"%1\"").arg(QLatin1String(n.capability)));
        return *tp;
    }

    // The longest data each placeholder can bring, to try the bar code with.
    TicketArgs worstCase() const
    {
        TicketArgs a;
        a.stop = QString(64, QChar(0x6F22));
        a.date = QStringLiteral("2009/03/05");
        a.time = QStringLiteral("23:59:59");
        a.route = 2147483647;
        a.ticket = 32767;
        a.row = 32767;
        a.company = qint16(t.companies.size() - 1);
        return a;
    }

    void barcodeItem(const Obj &o, BarcodeItem &b) const
    {
        if (!o.has("symbology"))
            fail(o.at("symbology"), QStringLiteral("missing"));
        b.symbology = Symbology(o.choice("symbology", {"codabar", "itf", "code39", "qr"}, 0));
        const Template tp = templ(o, "data", MaxTextChars);
        b.data = o.text("data", MaxTextChars);
        b.box = box(o);
        b.color = o.color("color", Qt::black);
        for (const Piece &p : tp.pieces) {
            if (!p.field)
                continue;
            if (b.symbology != Symbology::Qr && (!isNumericField(*p.field) || p.width == 0))
                fail(o.at("data"),
                     QStringLiteral("a one-row bar code takes only numbers of fixed width, "
                                    "such as {ticket:3}"));
        }
        QString why;
        const auto shape = encodeBarcode(b.symbology, expand(tp, worstCase(), t.companies), &why);
        if (!shape)
            fail(o.at("data"), QStringLiteral("%1 cannot encode it: %2").arg(symbologyName(b.symbology), why));
        const QSizeF need = minimumBarcodeBox(*shape);
        if (b.box.width() < need.width() || b.box.height() < need.height())
            fail(o.at("box"),
                 QStringLiteral("too small for the bar code: it needs at least %1 × %2")
                     .arg(need.width())
                     .arg(need.height()));
    }

    Item item(const QJsonValue &v, const QString &where) const
    {
        if (!v.isObject())
            fail(where, QStringLiteral("must be an object, not %1").arg(typeName(v)));
        const QJsonObject raw = v.toObject();
        const QString type = raw.value(QLatin1String("type")).toString();
        if (type == QLatin1String("text")) {
            const Obj o(raw, where, {"type", "text", "box", "face", "size", "weight", "align", "valign", "color"});
            TextItem x;
            templ(o, "text", MaxTextChars);
            x.text = o.text("text", MaxTextChars);
            x.box = box(o);
            x.face = Face(o.choice("face", {"gothic", "pgothic", "mincho"}, 0));
            x.sizePx = o.has("size") ? o.integer("size", MinTextPx, MaxTextPx) : 12;
            x.bold = o.choice("weight", {"normal", "bold"}, 0) == 1;
            x.align = HAlign(o.choice("align", {"left", "center", "right"}, 0));
            x.valign = VAlign(o.choice("valign", {"top", "middle", "bottom"}, 1));
            x.color = o.color("color", Qt::black);
            return x;
        }
        if (type == QLatin1String("line")) {
            const Obj o(raw, where, {"type", "from", "to", "width", "color"});
            LineItem x;
            const QList<double> a = o.numbers("from", 2, 0, MaxTicketSide);
            const QList<double> b = o.numbers("to", 2, 0, MaxTicketSide);
            for (const auto &[pt, key] : {std::pair{a, "from"}, std::pair{b, "to"}})
                if (pt[0] > t.width || pt[1] > t.height)
                    fail(o.at(key), QStringLiteral("lies beyond the ticket (%1 × %2)").arg(t.width).arg(t.height));
            x.line = QLineF(a[0], a[1], b[0], b[1]);
            x.width = o.has("width") ? o.number("width", 0.1, MaxStrokePx) : 1;
            x.color = o.color("color", Qt::black);
            return x;
        }
        if (type == QLatin1String("box")) {
            const Obj o(raw, where, {"type", "box", "width", "color", "fill"});
            BoxItem x;
            x.box = box(o);
            x.width = o.has("width") ? o.number("width", 0, MaxStrokePx) : 1;
            x.color = o.color("color", Qt::black);
            if (o.has("fill"))
                x.fill = o.color("fill", Qt::black);
            return x;
        }
        if (type == QLatin1String("picture")) {
            const Obj o(raw, where, {"type", "file", "box"});
            PictureItem x;
            x.file = o.text("file", 255, false);
            if (QDir::isAbsolutePath(x.file) || x.file.contains(u'\\') || x.file.startsWith(u':'))
                fail(o.at("file"), QStringLiteral("must be a path relative to the plug-in's folder"));
            if (!x.file.endsWith(QLatin1String(".png"), Qt::CaseInsensitive))
                fail(o.at("file"), QStringLiteral("must name a PNG file (.png)"));
            x.box = box(o);
            return x;
        }
        if (type == QLatin1String("barcode")) {
            const Obj o(raw, where, {"type", "symbology", "data", "box", "color"});
            BarcodeItem x;
            barcodeItem(o, x);
            return x;
        }
        if (!raw.contains(QLatin1String("type")))
            fail(where + QStringLiteral(".type"), QStringLiteral("missing"));
        fail(where + QStringLiteral(".type"),
             QStringLiteral("must be one of \"text\", \"line\", \"box\", \"picture\", \"barcode\""));
    }

    void read(const QJsonObject &root)
    {
        const Obj o(root, QString(),
                    {"version", "width", "height", "comment", "prints", "barcode", "companies", "background", "items"});
        if (o.value("version", QJsonValue::Double, "a number").toDouble() != 1)
            fail(o.at("version"), QStringLiteral("must be 1: this reader knows no other version"));
        t.width = o.integer("width", MinTicketSide, MaxTicketSide);
        t.height = o.integer("height", MinTicketSide, MaxTicketSide);
        t.comment = o.has("comment") ? o.text("comment", MaxCommentChars) : QString();
        if (o.has("prints")) {
            const Obj p(o.value("prints", QJsonValue::Object, "an object").toObject(), QStringLiteral("prints"),
                        {"date", "time", "route", "stop"});
            t.printsDate = p.flag("date", false);
            t.printsTime = p.flag("time", false);
            t.printsRoute = p.flag("route", false);
            t.printsStop = p.flag("stop", false);
        }
        if (o.has("barcode")) {
            const Obj b(o.value("barcode", QJsonValue::Object, "an object").toObject(), QStringLiteral("barcode"),
                        {"scheme", "maxRoute", "stops"});
            BarcodeScheme s;
            if (!b.has("scheme"))
                fail(b.at("scheme"), QStringLiteral("missing"));
            s.serial = b.choice("scheme", {"serial", "route-return"}, 0) == 0;
            s.maxRoute = b.integer("maxRoute", 1, MaxRouteNumber);
            const QList<double> stops = b.numbers("stops", 2, 0, MaxStopNumber);
            if (stops[0] != std::floor(stops[0]) || stops[1] != std::floor(stops[1]) || stops[0] > stops[1])
                fail(b.at("stops"), QStringLiteral("must be two whole numbers, the lowest first"));
            s.firstStop = int(stops[0]);
            s.lastStop = int(stops[1]);
            t.barcode = s;
        }
        if (o.has("companies")) {
            const QJsonArray a = o.array("companies", 1, MaxCompanies);
            for (int i = 0; i < a.size(); ++i) {
                const QString where = QStringLiteral("companies[%1]").arg(i);
                if (!a[i].isString())
                    fail(where, QStringLiteral("must be a text, not %1").arg(typeName(a[i])));
                const QString name = a[i].toString();
                if (name.isEmpty() || name.size() > MaxCompanyChars)
                    fail(where, QStringLiteral("must hold 1 to %1 characters").arg(MaxCompanyChars));
                t.companies << name;
            }
        }
        t.background = o.color("background", Qt::white);
        const QJsonArray items = o.array("items", 0, MaxItems);
        int pictures = 0;
        for (int i = 0; i < items.size(); ++i) {
            const QString where = QStringLiteral("items[%1]").arg(i);
            t.items.append(item(items[i], where));
            if (std::holds_alternative<PictureItem>(t.items.last()) && ++pictures > MaxPictures)
                fail(where, QStringLiteral("more than %1 pictures").arg(MaxPictures));
            if (std::holds_alternative<BarcodeItem>(t.items.last())) {
                if (!t.barcode)
                    fail(where, QStringLiteral("a bar code needs the \"barcode\" entry"));
                if (t.barcodeCount() > MaxBarcodes)
                    fail(where, QStringLiteral("more than %1 bar codes").arg(MaxBarcodes));
            }
        }
        if (t.barcode && t.barcodeCount() == 0)
            fail(QStringLiteral("barcode"), QStringLiteral("the ticket declares bar codes but draws none"));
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
    {
        QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        const QString text = utf8(bytes);
        Q_UNUSED(text);
        if (utf8.hasError()) {
            r.error.reason = QStringLiteral("the file is not UTF-8 text");
            return r;
        }
    }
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
    if (!doc.isObject()) {
        r.error.reason = QStringLiteral("the file must hold one object { … }");
        return r;
    }
    try {
        Reader reader;
        reader.read(doc.object());
        r.plugin = std::move(reader.t);
    } catch (const Broken &b) {
        r.error.where = b.where;
        r.error.reason = b.reason;
    }
    return r;
}

ParseResult parsePluginFile(const QString &path)
{
    ParseResult r;
    QFile file(path);
    const QFileInfo info(path);
    if (!info.isFile() || !file.open(QIODevice::ReadOnly)) {
        r.error.reason = QStringLiteral("cannot open the file");
        return r;
    }
    // Never more than one byte past the limit is read.
    const QByteArray bytes = file.read(MaxFileBytes + 1);
    r = parsePlugin(bytes);
    if (!r.plugin)
        return r;

    const QString folder = info.absoluteDir().canonicalPath();
    qint64 pixels = 0;
    for (qsizetype i = 0; i < r.plugin->items.size(); ++i) {
        auto *pic = std::get_if<PictureItem>(&r.plugin->items[i]);
        if (!pic)
            continue;
        const QString where = QStringLiteral("items[%1].file").arg(i);
        auto refuse = [&](const QString &reason) {
            r.plugin.reset();
            r.error.where = where;
            r.error.reason = reason;
            return r;
        };
        // Links are followed before the test, so none can lead outside.
        const QFileInfo picInfo(QDir(folder).filePath(pic->file));
        const QString real = picInfo.canonicalFilePath();
        if (real.isEmpty() || !picInfo.isFile())
            return refuse(QStringLiteral("no such picture \"%1\"").arg(pic->file));
        if (!real.startsWith(folder + u'/'))
            return refuse(QStringLiteral("\"%1\" lies outside the plug-in's folder").arg(pic->file));
        if (QFileInfo(real).size() > MaxPictureBytes)
            return refuse(QStringLiteral("\"%1\" is larger than %2 KiB").arg(pic->file).arg(MaxPictureBytes / 1024));
        QFile picFile(real);
        if (!picFile.open(QIODevice::ReadOnly) || picFile.read(8) != QByteArray("\x89PNG\r\n\x1a\n", 8))
            return refuse(QStringLiteral("\"%1\" is not a PNG picture").arg(pic->file));
        picFile.close();
        host::PictureLimits limits;
        limits.maxBytes = MaxPictureBytes;
        limits.maxSide = MaxPictureSide;
        limits.allocationMiB = PictureAllocationMiB;
        limits.timeLimitMs = PictureTimeLimitMs;
        limits.format = "png";
        const host::PictureRead read = host::readPicture(real, limits);
        if (read.error == host::PictureRead::Error::TooLarge)
            return refuse(QStringLiteral("\"%1\" is %2").arg(pic->file, read.reason));
        if (!read.ok())
            return refuse(QStringLiteral("\"%1\" cannot be read: %2").arg(pic->file, read.reason));
        pixels += qint64(read.image.width()) * read.image.height();
        if (pixels > MaxPicturePixels)
            return refuse(QStringLiteral("the pictures together are larger than %1 pixels").arg(MaxPicturePixels));
        pic->image = read.image;
    }
    return r;
}

} // namespace plugin
