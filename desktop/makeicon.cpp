// Draws the program's icon, a small fare board: the stop-name strip with a
// few lit dots over two rows of fare cells. One list of shapes is written
// out as the scalable picture and painted at each fixed size, so the two
// always agree.
//
//   makeicon NAME OUTDIR SIZE...
//
// writes OUTDIR/scalable/apps/NAME.svg and OUTDIR/SIZExSIZE/apps/NAME.png.

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QSaveFile>

#include <cstdio>
#include <vector>

namespace {

constexpr qreal Box = 64; // the icon is designed on a 64-unit square

struct Shape
{
    bool circle = false;
    QRectF rect; // a circle's bounding square
    qreal radius = 0;
    QColor fill;
    QColor stroke = Qt::transparent;
    qreal strokeWidth = 0;
};

// The lit segments of each digit, bits a to g from the lowest.
constexpr unsigned char Segments[10] = {0x3F, 0x06, 0x5B, 0x4F, 0x66, 0x6D, 0x7D, 0x07, 0x7F, 0x6F};

void addDigit(std::vector<Shape> &shapes, int digit, qreal x, qreal y)
{
    constexpr qreal w = 6, h = 9, t = 1.6;
    const QRectF bars[7] = {
        {x, y, w, t}, // a
        {x + w - t, y, t, h / 2 + t / 2}, // b
        {x + w - t, y + h / 2 - t / 2, t, h / 2 + t / 2},
        {x, y + h - t, w, t}, // d
        {x, y + h / 2 - t / 2, t, h / 2 + t / 2},
        {x, y, t, h / 2 + t / 2}, // f
        {x, y + (h - t) / 2, w, t}, // g
    };
    for (int s = 0; s < 7; ++s)
        if (Segments[digit] & (1 << s))
            shapes.push_back({false, bars[s], 0, QColor(0xff, 0x3b, 0x1f)});
}

std::vector<Shape> iconShapes()
{
    std::vector<Shape> shapes;
    // The board's light face in its grey edge.
    shapes.push_back({false, {2, 6, 60, 52}, 6, QColor(0xe8, 0xe6, 0xdf), QColor(0x5e, 0x60, 0x62), 2});
    // The stop-name strip: two rows of dots, some lit.
    shapes.push_back({false, {6, 10, 52, 16}, 1.5, QColor(0x26, 0x26, 0x26)});
    static const char *const lit[2] = {"011011101100", "110110111011"};
    for (int row = 0; row < 2; ++row)
        for (int k = 0; k < 12; ++k) {
            const bool on = lit[row][k] == '1';
            const QPointF c(10 + k * 4, 15 + row * 6);
            shapes.push_back({true,
                              {c.x() - 1.3, c.y() - 1.3, 2.6, 2.6},
                              1.3,
                              on ? QColor(0xff, 0x9a, 0x1a) : QColor(0x4a, 0x3c, 0x30)});
        }
    // Two rows of fare cells, each with its digit.
    for (int row = 0; row < 2; ++row)
        for (int col = 0; col < 3; ++col) {
            const QRectF cell(6 + col * 18, 30 + row * 13.5, 16, 11.5);
            shapes.push_back({false, cell, 1.5, QColor(0x3a, 0x3b, 0x3c)});
            addDigit(shapes, 1 + row * 3 + col, cell.left() + 5, cell.top() + 1.25);
        }
    return shapes;
}

QString number(qreal v)
{
    return QString::number(v, 'g', 6);
}

QByteArray svg(const std::vector<Shape> &shapes)
{
    QString out = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                                 "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"64\" height=\"64\" "
                                 "viewBox=\"0 0 64 64\">\n");
    for (const Shape &s : shapes) {
        QString paint = QStringLiteral(" fill=\"%1\"").arg(s.fill.name());
        if (s.strokeWidth > 0)
            paint += QStringLiteral(" stroke=\"%1\" stroke-width=\"%2\"").arg(s.stroke.name(), number(s.strokeWidth));
        if (s.circle)
            out += QStringLiteral("  <circle cx=\"%1\" cy=\"%2\" r=\"%3\"%4/>\n")
                       .arg(number(s.rect.center().x()), number(s.rect.center().y()), number(s.radius), paint);
        else
            out += QStringLiteral("  <rect x=\"%1\" y=\"%2\" width=\"%3\" height=\"%4\" rx=\"%5\"%6/>\n")
                       .arg(number(s.rect.x()), number(s.rect.y()), number(s.rect.width()), number(s.rect.height()),
                            number(s.radius), paint);
    }
    out += QStringLiteral("</svg>\n");
    return out.toUtf8();
}

QImage png(const std::vector<Shape> &shapes, int size)
{
    QImage img(size, size, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(size / Box, size / Box);
    for (const Shape &s : shapes) {
        p.setPen(s.strokeWidth > 0 ? QPen(s.stroke, s.strokeWidth) : QPen(Qt::NoPen));
        p.setBrush(s.fill);
        if (s.circle)
            p.drawEllipse(s.rect);
        else
            p.drawRoundedRect(s.rect, s.radius, s.radius);
    }
    return img;
}

bool write(const QString &path, const QByteArray &bytes)
{
    QSaveFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size() && f.commit();
}

} // namespace

int main(int argc, char *argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (argc < 4) {
        std::fprintf(stderr, "usage: makeicon NAME OUTDIR SIZE...\n");
        return 2;
    }
    const QString name = QString::fromLocal8Bit(argv[1]);
    const QDir out(QString::fromLocal8Bit(argv[2]));
    const std::vector<Shape> shapes = iconShapes();

    const QString scalable = QStringLiteral("scalable/apps");
    if (!out.mkpath(scalable)
        || !write(out.filePath(scalable + QLatin1Char('/') + name + QStringLiteral(".svg")), svg(shapes))) {
        std::fprintf(stderr, "makeicon: cannot write the scalable icon in %s\n", argv[2]);
        return 1;
    }
    for (int i = 3; i < argc; ++i) {
        const int size = QByteArray(argv[i]).toInt();
        if (size < 8 || size > 1024) {
            std::fprintf(stderr, "makeicon: bad size %s\n", argv[i]);
            return 2;
        }
        const QString folder = QStringLiteral("%1x%1/apps").arg(size);
        if (!out.mkpath(folder)
            || !png(shapes, size).save(out.filePath(folder + QLatin1Char('/') + name + QStringLiteral(".png")))) {
            std::fprintf(stderr, "makeicon: cannot write the %d px icon in %s\n", size, argv[2]);
            return 1;
        }
    }
    return 0;
}
