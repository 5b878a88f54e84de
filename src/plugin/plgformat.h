#pragma once

#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QLineF>
#include <QList>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QStringList>

#include <optional>
#include <variant>

namespace plugin {

// Limits of a ticket plug-in (*.4SP). A file beyond them is refused before
// anything in it is used, so that no file can hold the board up.
inline constexpr qint64 MaxFileBytes = 256 * 1024;
inline constexpr int MaxNesting = 6;
inline constexpr int MinTicketSide = 16, MaxTicketSide = 1000;
inline constexpr int MaxItems = 200;
inline constexpr int MaxPictures = 8;
inline constexpr int MaxBarcodes = 4;
inline constexpr int MaxCompanies = 16;
inline constexpr int MaxCompanyChars = 64;
inline constexpr int MaxTextChars = 200;
inline constexpr int MaxCommentChars = 4000;
inline constexpr int MinTextPx = 4, MaxTextPx = 200;
inline constexpr double MaxStrokePx = 20;
inline constexpr qint64 MaxPictureBytes = 1024 * 1024;
inline constexpr int MaxPictureSide = 1000;
// What decoding one picture may take: four bytes a pixel of the largest, and
// well under the time a user would notice.
inline constexpr int PictureAllocationMiB = 8;
inline constexpr int PictureTimeLimitMs = 1000;
// All pictures together, decoded: 8 MB.
inline constexpr qint64 MaxPicturePixels = 2000000;
inline constexpr int MaxRouteNumber = 99999;
inline constexpr int MaxStopNumber = 9999;
// The stop name a bar code is checked with; a longer one may leave its box
// empty (fare data allows names far beyond what a ticket's code can carry).
inline constexpr int CheckedStopChars = 64;
inline constexpr int MaxFontNameChars = 64;
inline constexpr double MinSizeMm = 5, MaxSizeMm = 500;
// A printer's module width, in millimetres.
inline constexpr double MinModuleMm = 0.05, MaxModuleMm = 2;
// The resolution printed tickets and their PDF are drawn at.
inline constexpr int PrintDpi = 600;
// A ticket without "sizeMm" is printed at the screen's 96 pixels an inch.
inline constexpr double DefaultMmPerPixel = 25.4 / 96;
// The room the control panel has for the preview; a larger ticket is shown
// scaled down.
inline constexpr int PreviewRoomWidth = 232, PreviewRoomHeight = 116;

enum class Face { Gothic, PGothic, Mincho };
enum class HAlign { Left, Center, Right };
enum class VAlign { Top, Middle, Bottom };
enum class Symbology { Codabar, Itf, Code39, Qr, Code128, Ean13 };
// How a text meets a box it does not fit: cut at the box, made smaller
// until it fits, or broken into lines (columns, when vertical).
enum class Fit { Clip, Shrink, Wrap };

struct TextItem
{
    QString text; // with placeholders
    QRectF box;
    Face face = Face::Gothic; // also the fallback when `family` is not installed
    QString family; // a font family by name, empty for the face
    int sizePx = 12;
    bool vertical = false; // 縦書き: columns from the right
    Fit fit = Fit::Clip;
    bool bold = false;
    HAlign align = HAlign::Left;
    VAlign valign = VAlign::Middle;
    QColor color = Qt::black;
};

struct LineItem
{
    QLineF line;
    double width = 1;
    QColor color = Qt::black;
};

struct BoxItem
{
    QRectF box;
    double width = 1; // 0: no outline
    QColor color = Qt::black;
    std::optional<QColor> fill;
};

struct PictureItem
{
    QString file; // as written, relative to the plug-in's folder
    QRectF box;
    QImage image; // loaded once the folder has been checked
};

struct BarcodeItem
{
    Symbology symbology = Symbology::Qr;
    QString data; // with placeholders
    QRectF box;
    QColor color = Qt::black;
    bool checkDigit = false; // NW-7 modulus 16, ITF modulus 10
    double moduleMm = 0; // the module on paper; 0 for as wide as the box allows
    double ratio = 0; // wide to narrow, 2 to 3 by halves; 0 for the library's
};

using Item = std::variant<TextItem, LineItem, BoxItem, PictureItem, BarcodeItem>;

// What the bar code reader side of the ticket machine is told.
struct BarcodeScheme
{
    bool serial = true; // 連番式; else 系統番号＋往復フラグ
    int maxRoute = 1;
    int firstStop = 0, lastStop = 0;
};

// One ticket design, as read from its file.
struct TicketPlugin
{
    int width = 0, height = 0;
    QSizeF sizeMm; // on paper
    QString comment;
    bool printsDate = false, printsTime = false, printsRoute = false, printsStop = false;
    std::optional<BarcodeScheme> barcode; // present exactly when the ticket carries bar codes
    QStringList companies;
    QColor background = Qt::white;
    QList<Item> items;

    int barcodeCount() const;
};

// Where a file went wrong: the reason, and either a line and column (for
// the text itself) or the place in the structure ("items[2].box").
struct PluginError
{
    QString reason;
    int line = 0, column = 0;
    QString where;

    QString toString() const;
};

struct ParseResult
{
    std::optional<TicketPlugin> plugin;
    PluginError error;
};

// Reads a plug-in from its bytes: size, text, nesting, structure and every
// rule but those of the pictures' files, which parsePluginFile adds.
ParseResult parsePlugin(const QByteArray &bytes);

// Reads a plug-in file and its pictures from the file's own folder.
ParseResult parsePluginFile(const QString &path);

} // namespace plugin
