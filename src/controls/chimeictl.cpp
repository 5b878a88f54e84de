/*
 * Shows a stop name in dots and scrolls it when its layout asks for that. SetChimei erases the
 * strip, cuts the name into pieces and prints the first of them; a piece is a place, a colour and
 * an index into a cache of glyph dots. While the scroll runs, the clock calls frame, which moves
 * the name by the time passed, prints further pieces before they come into view and books the next
 * call. paintEvent turns pieces into pixels in a cached view and copies from it. Font and text
 * colour settings act on later names, as printed and pending pieces keep their own.
 */
#include "chimeictl.h"

#include "controls/chimeiscale.h"
#include "controls/propertybag.h"
#include "host/cp932.h"
#include "host/wincolor.h"

#include <QPaintEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace controls {
namespace {

constexpr qint64 NsPerStep = 1000000000LL / ChimeiScroll::StepsPerSecond;
// A frame later than this was held up by the board itself (a synchronous
// sound, a modal box): the time beyond it does not move the name.
constexpr qint64 MaxCatchUpNs = qint64(ChimeiCtl_C2::MaxCatchUpMs) * 1000000;

// Glyphs kept between names; more than this many are forgotten at the next name.
constexpr int GlyphsKept = 4096;

// How far past the frame's right edge a name is printed at a time: a frame's
// width more, so that a scroll prints a few cells now and then, not every frame.
constexpr int LayOutAhead = ChimeiFrameWidth;

// The sunken edge of the classic 3-D look: a shadow above and to the left,
// a highlight below and to the right, two lines deep, each line `t` pixels.
void drawSunkenEdge(QPainter &p, const QRect &r, int t)
{
    // The top and left lines stop t pixels short, so the bottom-right colour owns the two corners
    // where the colours meet.
    auto edge = [&p, t](const QRect &box, const QColor &topLeft, const QColor &bottomRight) {
        p.fillRect(QRect(box.left(), box.top(), box.width() - t, t), topLeft);
        p.fillRect(QRect(box.left(), box.top(), t, box.height() - t), topLeft);
        p.fillRect(QRect(box.left(), box.bottom() - t + 1, box.width(), t), bottomRight);
        p.fillRect(QRect(box.right() - t + 1, box.top(), t, box.height()), bottomRight);
    };
    edge(r, QColor(128, 128, 128), QColor(255, 255, 255));
    edge(r.adjusted(t, t, -t, -t), QColor(64, 64, 64), QColor(212, 208, 200));
}

} // namespace

// A clock passed in is borrowed and must outlive the control, whose destructor still calls it;
// without one the control makes and owns a timer clock.
ChimeiCtl_C2::ChimeiCtl_C2(QWidget *parent, ScrollClock *clock) : QWidget(parent), m_clock(clock)
{
    if (!m_clock) {
        m_ownClock = std::make_unique<TimerScrollClock>();
        m_clock = m_ownClock.get();
    }
    // Qt does not clear the background for an opaque widget, so paintEvent has to cover every
    // pixel it is asked for.
    setAttribute(Qt::WA_OpaquePaintEvent);
    resize(sizeHint());
    resetStrip(ChimeiFrameWidth);
}

ChimeiCtl_C2::~ChimeiCtl_C2()
{
    // The booked call holds a bare pointer to this control, and a borrowed clock may live on after
    // it.
    m_clock->cancel();
}

void ChimeiCtl_C2::resetStrip(int width)
{
    m_stripWidth = qMax(width, 1);
    eraseStrip();
}

void ChimeiCtl_C2::eraseStrip()
{
    // Dropping the pending name keeps a later layOutTo from printing the rest of the old name on
    // the erased strip.
    m_pending = PendingName{};
    m_pieces.clear();
    m_pieces.squeeze();
    m_piecesInOrder = true;
    m_viewStale = true;
}

void ChimeiCtl_C2::stamp(const QString &text, int x, int y, QRgb color)
{
    // The key holds what shapes the dots. Colour and place belong to the piece, so one cached
    // glyph serves a character wherever and in whatever colour it appears.
    const GlyphKey key{text, int(m_surface.face()), m_surface.pointSize(), m_surface.printY(), m_surface.bold()};
    auto found = m_glyphIndex.constFind(key);
    if (found == m_glyphIndex.constEnd()) {
        m_surface.print(text);
        m_glyphs.append(m_surface.dots());
        found = m_glyphIndex.insert(key, int(m_glyphs.size() - 1));
    }
    const GlyphDots &dots = m_glyphs[*found];
    // A blank such as a space stays in the cache but adds no piece, as it would paint nothing.
    if (std::all_of(dots.begin(), dots.end(), [](quint32 row) { return row == 0; }))
        return;
    // One piece placed left of its predecessor turns off the sorted search in paintStrip until the
    // strip is next erased.
    if (!m_pieces.isEmpty() && x < m_pieces.last().x)
        m_piecesInOrder = false;
    m_pieces.append({x, y, *found, color});
    m_viewStale = true;
}

// Paints the strip's device columns from firstDeviceColumn on, as many as the image is wide. At
// scale 1.5, first column 100 and width 300, the strip columns concerned are 66 up to but not
// including 267.
void ChimeiCtl_C2::paintStrip(QImage &image, int firstDeviceColumn, qreal scale) const
{
    image.fill(m_backColor.rgb());
    // dots beyond the strip are not seen
    const int rightEdge = qMax(scaledEdge(m_stripWidth, scale) - firstDeviceColumn, 0);
    // The strip's own columns that the image covers.
    const int firstColumn = int(std::floor(firstDeviceColumn / scale));
    const int lastColumn = int(std::ceil((firstDeviceColumn + image.width()) / scale)); // exclusive
    // A character's dots lie within its 54-pixel cell.
    auto from = m_pieces.cbegin();
    // The search starts one cell early to catch a character that begins left of the image and
    // reaches into it. With firstColumn 66 it starts at x 12; a piece at exactly 12 ends at 66 and
    // is skipped below.
    if (m_piecesInOrder)
        from = std::lower_bound(m_pieces.cbegin(), m_pieces.cend(), firstColumn - ChimeiCellWidth,
                                [](const Piece &piece, int x) { return piece.x < x; });
    for (auto it = from; it != m_pieces.cend(); ++it) {
        if (it->x >= lastColumn) {
            if (m_piecesInOrder)
                break;
            continue;
        }
        if (it->x + ChimeiCellWidth <= firstColumn)
            continue;
        paintScaledDots(m_glyphs[it->glyph], image, it->x, it->y, scale, firstDeviceColumn, it->color, rightEdge);
    }
}

// Gives the whole name at scale 1, whatever the scroll shows, so the pieces still pending are
// printed first.
QImage ChimeiCtl_C2::stripImage()
{
    layOutTo(m_stripWidth);
    QImage strip(m_stripWidth, ChimeiStripHeight, QImage::Format_RGB32);
    paintStrip(strip, 0, 1);
    return strip;
}

int ChimeiCtl_C2::stripLeft() const
{
    return m_scroll.running() ? m_scroll.left() : 0;
}

int ChimeiCtl_C2::deviceLeft() const
{
    if (m_scale == 1)
        return stripLeft();
    // The offset is scaled before it is rounded, so that frame and paintEvent compare whole device
    // pixels.
    return m_scroll.running() ? int(std::lround(m_scroll.offset() * m_scale)) : 0;
}

void ChimeiCtl_C2::setDrawScale(qreal scale)
{
    // paintStrip divides by the scale, so zero and negative values are refused.
    if (scale <= 0 || scale == m_scale)
        return;
    m_scale = scale;
    m_viewStale = true;
    update();
}

void ChimeiCtl_C2::setBackColor(const QColor &color)
{
    m_backColor = color;
    // The name goes with the old background and stays away until it is set again.
    eraseStrip();
    update();
    markChanged("BackColor");
}

void ChimeiCtl_C2::setForeColor(const QColor &color)
{
    m_foreColor = color;
    markChanged("ForeColor");
}

void ChimeiCtl_C2::Refresh()
{
    update();
}

void ChimeiCtl_C2::setSpeed(qint16 speed)
{
    m_speed = speed;
    m_scroll.setSpeed(speed);
    markChanged("Speed");
}

void ChimeiCtl_C2::setScrollStartWait(qint32 ms)
{
    m_scrollStartWait = ms;
    m_scroll.setWaitMs(ms);
    markChanged("ScrollStartWait");
}

void ChimeiCtl_C2::setMode(qint16 mode)
{
    m_mode = mode;
    markChanged("Mode");
}

void ChimeiCtl_C2::setAppearance(qint16 appearance)
{
    // Marked before the comparison, so writing the same value again still counts as a change.
    markChanged("Appearance");
    if (appearance == m_appearance)
        return;
    m_appearance = appearance;
    update();
}

void ChimeiCtl_C2::setFontMode(controls::FontMode mode)
{
    m_fontMode = mode;
    markChanged("FontMode");
}

void ChimeiCtl_C2::setFontBold(bool bold)
{
    m_fontBold = bold;
    // The surface keeps its own bold flag between prints, so it has to follow the setting.
    m_surface.setBold(bold);
    markChanged("FontBold");
}

void ChimeiCtl_C2::setTsugiwaMode(controls::TsugiwaMode mode)
{
    const qint16 code = qint16(mode);
    // Codes outside 0 to 2 become None, which SetChimei takes as no prefix.
    m_tsugiwaMode = (code < 0 || code > 2) ? controls::TsugiwaMode::None : mode;
    markChanged("TsugiwaMode");
}

void ChimeiCtl_C2::setTsugiwaColor(const QColor &color)
{
    m_tsugiwaColor = color;
    markChanged("TsugiwaColor");
}

void ChimeiCtl_C2::setTsugiwaFontMode(controls::TsugiwaFontMode mode)
{
    m_tsugiwaFontMode = mode;
    markChanged("TsugiwaFontMode");
}

void ChimeiCtl_C2::setTsugiwaBold(bool bold)
{
    m_tsugiwaBold = bold;
    markChanged("TsugiwaBold");
}

// Prints one character with the current font settings, but at whatever point size and print line
// the surface holds. Text that is already on the strip stays.
void ChimeiCtl_C2::DrawDot54(int x, int y, const QString &ch)
{
    m_surface.clear();
    if (ch.isEmpty())
        return;
    const QString shown = horizontalForms(ch);
    m_surface.setFace(chimeiFace(m_fontMode, cp932SignedCode(shown)));
    m_surface.setBold(m_fontBold);
    stamp(shown, x, y, m_foreColor.rgb());
    update();
}

// Prints 次 in the first cell and は in the second. The font mode names the face of は: with
// HaMincho, 次 is Gothic and は Mincho; with HaGothic it is the other way round.
void ChimeiCtl_C2::DrawTsugiwa()
{
    const QRgb color = m_tsugiwaColor.rgb();

    m_surface.clear();
    m_surface.setPointSize(14);
    m_surface.setBold(m_tsugiwaBold);
    using Fonts = controls::TsugiwaFontMode;
    // Any other code leaves the face as it is.
    if (m_tsugiwaFontMode == Fonts::AllGothic || m_tsugiwaFontMode == Fonts::HaMincho)
        m_surface.setFace(GlyphFace::Gothic);
    else if (m_tsugiwaFontMode == Fonts::AllMincho || m_tsugiwaFontMode == Fonts::HaGothic)
        m_surface.setFace(GlyphFace::Mincho);
    stamp(QStringLiteral("次"), 0, 0, color);

    m_surface.clear();
    if (m_tsugiwaMode == controls::TsugiwaMode::SmallHa) {
        // A smaller は standing on the line of 次.
        m_surface.setPointSize(12);
        m_surface.setPrintY(4);
    } else {
        m_surface.setPointSize(14);
    }
    if (m_tsugiwaFontMode == Fonts::AllGothic || m_tsugiwaFontMode == Fonts::HaGothic)
        m_surface.setFace(GlyphFace::Gothic);
    else if (m_tsugiwaFontMode == Fonts::HaMincho || m_tsugiwaFontMode == Fonts::AllMincho)
        m_surface.setFace(GlyphFace::Mincho);
    m_surface.setBold(m_tsugiwaBold);
    stamp(QStringLiteral("は"), ChimeiCellWidth, 0, color);

    m_surface.setPointSize(14);
    m_surface.setPrintY(0);
    m_surface.setBold(false);
    update();
}

void ChimeiCtl_C2::SetChimei(const QString &name)
{
    eraseStrip();
    update();
    // A blank leaves a running scroll running, with nothing left to see.
    if (name.isEmpty())
        return;

    // Cancels the booked frame too, so that no call meant for the old name moves the new one.
    stopScroll();
    const QByteArray bytes = host::toCp932(name);
    const bool prefix = m_tsugiwaMode != controls::TsugiwaMode::None;
    const ChimeiLayout layout = chimeiLayout(int(bytes.size()), prefix);
    resetStrip(layout.stripWidth);
    // Pieces refer to glyphs by index, so the cache may be emptied only while the strip holds no
    // pieces, and the list and its index must go together.
    if (m_glyphs.size() > GlyphsKept) {
        m_glyphs.clear();
        m_glyphIndex.clear();
    }
    // Room for one piece per loop and the two characters of the prefix.
    m_pieces.reserve(layout.loops + 2);
    if (prefix)
        DrawTsugiwa();
    // Font, size and colour are copied here, so a setting changed in mid-scroll cannot split the
    // name into two styles. The size is read after DrawTsugiwa has put it back.
    m_pending = PendingName{bytes, layout, 1, m_fontMode, m_fontBold, m_surface.pointSize(), m_foreColor.rgb()};
    layOutTo(ChimeiFrameWidth + LayOutAhead);
    update();
    if (layout.scrolls)
        startScroll();
}

// Prints pending pieces that start left of the given strip column and remembers where it stopped,
// so repeated calls with growing columns print each piece once.
void ChimeiCtl_C2::layOutTo(int column)
{
    PendingName &n = m_pending;
    if (n.next > n.layout.loops)
        return;
    // The surface is shared with DrawDot54 and DrawTsugiwa, so its size and boldness are put back
    // at the end.
    const int points = m_surface.pointSize();
    const bool bold = m_surface.bold();
    // A piece's dots lie within its cell, right of its left edge.
    for (; n.next <= n.layout.loops && n.layout.pieceX(n.next) < column; ++n.next) {
        m_surface.clear();
        const QString piece = chimeiPiece(n.bytes, n.next);
        if (piece.isEmpty())
            continue;
        const QString shown = horizontalForms(piece);
        m_surface.setPointSize(n.points);
        m_surface.setFace(chimeiFace(n.fontMode, cp932SignedCode(shown)));
        m_surface.setBold(n.bold);
        stamp(shown, n.layout.pieceX(n.next), 0, n.color);
    }
    m_surface.setPointSize(points);
    m_surface.setBold(bold);
    // Once the last piece is printed, the name's bytes are no longer needed.
    if (n.next > n.layout.loops)
        n.bytes = QByteArray();
}

void ChimeiCtl_C2::stopScroll()
{
    m_scroll.stop();
    m_clock->cancel();
    // Matches what deviceLeft returns for a scroll that is not running.
    m_paintedLeft = 0;
}

void ChimeiCtl_C2::startScroll()
{
    m_scroll.start(m_stripWidth, ChimeiFrameWidth, m_speed, m_scrollStartWait);
    m_scrollStartNs = m_clock->nowNs();
    m_stepsDone = 0;
    scheduleFrame();
}

void ChimeiCtl_C2::frame()
{
    if (!m_scroll.running())
        return;
    // As many steps as time has brought to a frame late by a busy machine;
    // while the windows were held, the name stood still and goes on from there.
    const qint64 late = m_clock->nowNs() - m_frameDueNs;
    // A frame that is late by the limit plus 300 ms moves the start 300 ms later, so those 300 ms
    // bring no steps.
    if (late > MaxCatchUpNs)
        m_scrollStartNs += late - MaxCatchUpNs;
    // Steps are counted from the start of the scroll and not from the last frame, so the part of a
    // step lost in the division is not lost for good.
    const qint64 due = (m_clock->nowNs() - m_scrollStartNs) / NsPerStep;
    if (due > m_stepsDone) {
        m_scroll.advance(due - m_stepsDone);
        m_stepsDone = due;
    }
    if (m_scroll.speed() != m_speed) {
        m_speed = qint16(m_scroll.speed()); // a standing Speed 0 became 1
        markChanged("Speed");
    }
    // The columns the frame shows next are printed before they are painted.
    const int needed = -stripLeft() + ChimeiFrameWidth;
    // Going further than needed means that the next frames usually find their pieces already
    // printed.
    if (m_pending.next <= m_pending.layout.loops && m_pending.layout.pieceX(m_pending.next) < needed)
        layOutTo(needed + LayOutAhead);
    // Steps too small to move the name by a device pixel cost no repaint.
    if (deviceLeft() != m_paintedLeft)
        update();
    scheduleFrame();
}

void ChimeiCtl_C2::scheduleFrame()
{
    int ms = FrameIntervalMs;
    // While the name stands still, sleep until the wait is over.
    if (m_scroll.waiting()) {
        // Rounded up, so a single step left still sleeps 1 ms. The upper bound of 2^30 ms, about
        // 12 days, keeps the value within an int; a longer wait is simply booked again by frame.
        const qint64 waitMs = (m_scroll.waitStepsLeft() + ChimeiScroll::StepsPerMs - 1) / ChimeiScroll::StepsPerMs;
        ms = int(qBound(qint64(1), waitMs, qint64(1) << 30));
    }
    // frame measures its lateness against this time, so it must be set with each booking.
    m_frameDueNs = m_clock->nowNs() + qint64(ms) * 1000000;
    m_clock->callAfter(ms, [this] { frame(); });
}

void ChimeiCtl_C2::paintEvent(QPaintEvent *event)
{
    QPainter p(this);
    // The strip lies one pixel above the frame's top edge; the view holds
    // the strip's columns from -left on, as wide as the frame.
    const int left = deviceLeft();
    const int top = -scaledEdge(1, m_scale);
    const int height = scaledEdge(ChimeiStripHeight, m_scale);
    // A running scroll gets a view two frames wide, so most frames are a plain copy. With a width
    // of 400, a view painted at left 0 serves until left is -400, and -401 paints a new one.
    const int viewWidth = qMax(width(), 1) * (m_scroll.running() ? 2 : 1);
    if (m_view.size() != QSize(viewWidth, height)) {
        m_view = QImage(viewWidth, height, QImage::Format_RGB32);
        m_viewStale = true;
    }
    if (m_viewStale || -left < m_viewFirst || -left + width() > m_viewFirst + m_view.width()) {
        paintStrip(m_view, -left, m_scale);
        m_viewFirst = -left;
        m_viewStale = false;
    }
    const QRect onScreen =
        QRect(left, top, scaledEdge(m_stripWidth, m_scale), height) & QRect(0, top, width(), height) & event->rect();
    // The frame's background only where the strip leaves it bare.
    for (const QRect &bare : QRegion(event->rect()) - onScreen)
        p.fillRect(bare, m_backColor);
    // Turns frame coordinates into view coordinates. With left -130, a view starting at column 100
    // and top -1, frame point (0, 0) is taken from view point (30, 1).
    if (!onScreen.isEmpty())
        p.drawImage(onScreen.topLeft(), m_view, onScreen.translated(-left - m_viewFirst, -top));
    // Drawn last, so that the edge lies over the name.
    if (m_appearance == 1)
        drawSunkenEdge(p, rect(), qMax(1, scaledEdge(1, m_scale)));
    m_paintedLeft = left;
}

// Writes just the values that differ from their defaults, so loadLayout must fall back on the same
// defaults or a saved layout would come back changed.
void ChimeiCtl_C2::saveLayout(PropertyBag &bag) const
{
    auto put = [&bag](const char *name, const QVariant &value, const QVariant &byDefault) {
        if (value != byDefault)
            bag.write(QString::fromLatin1(name), value);
    };
    // The layout keeps colours as Windows colour values.
    auto colour = [](const QColor &c) { return uint(host::toWinColor(c)); };
    put("BackColor", colour(m_backColor), colour(DefaultBackColor));
    put("ForeColor", colour(m_foreColor), colour(DefaultForeColor));
    put("Speed", int(m_speed), int(DefaultSpeed));
    put("ScrollStartWait", int(m_scrollStartWait), int(DefaultScrollStartWait));
    put("Mode", int(m_mode), 0);
    put("Appearance", int(m_appearance), int(DefaultAppearance));
    put("FontMode", int(m_fontMode), 0);
    put("FontBold", m_fontBold, false);
    put("TsugiwaMode", int(m_tsugiwaMode), 0);
    put("TsugiwaColor", colour(m_tsugiwaColor), colour(DefaultTsugiwaColor));
    put("TsugiwaFontMode", int(m_tsugiwaFontMode), 0);
    put("TsugiwaBold", m_tsugiwaBold, false);
}

// Sets the fields directly and not through the setters, so the surface and the scroll are brought
// into line by hand below. The name is not part of the layout, and the strip is left empty.
void ChimeiCtl_C2::loadLayout(const PropertyBag &bag)
{
    auto colour = [&bag](const char *name, const QColor &byDefault) {
        return host::fromWinColor(
            quint32(bag.read(QString::fromLatin1(name), uint(host::toWinColor(byDefault))).toUInt()));
    };
    auto number = [&bag](const char *name, qint16 byDefault) {
        return qint16(bag.read(QString::fromLatin1(name), int(byDefault)).toInt());
    };
    auto flag = [&bag](const char *name) { return bag.read(QString::fromLatin1(name), false).toBool(); };
    m_backColor = colour("BackColor", DefaultBackColor);
    m_foreColor = colour("ForeColor", DefaultForeColor);
    m_speed = number("Speed", DefaultSpeed);
    m_scrollStartWait = bag.read(QStringLiteral("ScrollStartWait"), int(DefaultScrollStartWait)).toInt();
    m_mode = number("Mode", 0);
    m_appearance = number("Appearance", DefaultAppearance);
    m_fontMode = controls::FontMode(number("FontMode", 0));
    m_fontBold = flag("FontBold");
    m_tsugiwaMode = controls::TsugiwaMode(number("TsugiwaMode", 0));
    m_tsugiwaColor = colour("TsugiwaColor", DefaultTsugiwaColor);
    m_tsugiwaFontMode = controls::TsugiwaFontMode(number("TsugiwaFontMode", 0));
    m_tsugiwaBold = flag("TsugiwaBold");
    m_surface.setBold(m_fontBold);
    m_scroll.setSpeed(m_speed);
    m_scroll.setWaitMs(m_scrollStartWait);
    eraseStrip();
    // The values now equal the stored ones, so nothing counts as changed.
    m_changed.clear();
    update();
}

} // namespace controls
