#pragma once

#include "controls/chimeiglyph.h"
#include "controls/chimeilayout.h"
#include "controls/chimeiscroll.h"
#include "controls/modes.h"

#include <QColor>
#include <QHash>
#include <QImage>
#include <QList>
#include <QSet>
#include <QWidget>

#include <memory>

namespace controls {

class PropertyBag;

// The stop-name (停名) dot-matrix strip of the board. Each character is
// printed on a tiny work surface and read back as 18 × 18 dots; the name is
// laid out on a strip that may be wider than the visible frame, and a long
// name scrolls by moving only that strip. The strip keeps where each
// character's dots go and draws only the part that the frame shows, so a
// long name costs memory by its characters, not by its width in pixels. A
// name is printed only as far as the frame shows it next, the rest as the
// scroll reaches it: a step shows the longest name a fare file holds within
// one frame.
class ChimeiCtl_C2 : public QWidget
{
    Q_OBJECT

public:
    // Frames while the name moves; the strip's speed does not depend on it.
    static constexpr int FrameIntervalMs = 16;
    // How late a frame may come and still bring the steps of all its time.
    static constexpr int MaxCatchUpMs = 50;

    static constexpr QColor DefaultBackColor{0x80, 0x80, 0x80};
    static constexpr QColor DefaultForeColor{0xFF, 0xBE, 0x00};
    static constexpr qint16 DefaultSpeed = 5;
    static constexpr qint32 DefaultScrollStartWait = 1500;
    static constexpr qint16 DefaultAppearance = 1;
    static constexpr QColor DefaultTsugiwaColor{0xFF, 0xB9, 0x79};

    // Without a clock the control runs on a precise timer of its own.
    explicit ChimeiCtl_C2(QWidget *parent = nullptr, ScrollClock *clock = nullptr);
    ~ChimeiCtl_C2() override;

    // Writing erases the dots drawn so far; callers draw the name again.
    QColor BackColor() const { return m_backColor; }
    void setBackColor(const QColor &color);
    QColor ForeColor() const { return m_foreColor; }
    void setForeColor(const QColor &color);
    void Refresh();
    // Scroll step in 1/200 pixel.
    qint16 Speed() const { return m_speed; }
    void setSpeed(qint16 speed);
    // Milliseconds the name stands still before each scroll pass.
    qint32 ScrollStartWait() const { return m_scrollStartWait; }
    void setScrollStartWait(qint32 ms);
    // One character as dots, its top-left dot at x, y of the strip.
    void DrawDot54(int x, int y, const QString &ch);
    // Shows a stop name; an empty text blanks the strip. Returns at once: a
    // long name goes on scrolling until the next name replaces it.
    void SetChimei(const QString &name);
    qint16 Mode() const { return m_mode; }
    void setMode(qint16 mode);
    qint16 Appearance() const { return m_appearance; }
    void setAppearance(qint16 appearance);
    controls::FontMode FontMode() const { return m_fontMode; }
    void setFontMode(controls::FontMode mode);
    bool FontBold() const { return m_fontBold; }
    void setFontBold(bool bold);
    // A code other than the three named ones is stored as None.
    controls::TsugiwaMode TsugiwaMode() const { return m_tsugiwaMode; }
    void setTsugiwaMode(controls::TsugiwaMode mode);
    QColor TsugiwaColor() const { return m_tsugiwaColor; }
    void setTsugiwaColor(const QColor &color);
    // 次 in the cell at x 0 and は in the cell at x 54.
    void DrawTsugiwa();
    controls::TsugiwaFontMode TsugiwaFontMode() const { return m_tsugiwaFontMode; }
    void setTsugiwaFontMode(controls::TsugiwaFontMode mode);
    bool TsugiwaBold() const { return m_tsugiwaBold; }
    void setTsugiwaBold(bool bold);

    // The board drawn larger: the frame is `scale` times its size on the
    // board, every dot is drawn at that scale and the strip moves in whole
    // device pixels of it.
    void setDrawScale(qreal scale);
    qreal drawScale() const { return m_scale; }

    // Writes each property that differs from its default under its own
    // name; loading takes the default for an absent name, clamps nothing
    // and erases the strip in the loaded BackColor.
    void saveLayout(PropertyBag &bag) const;
    void loadLayout(const PropertyBag &bag);
    // Whether a property was written since creation, load or clearChanged,
    // so a host knows its layout needs saving.
    bool isChanged(const QString &name) const { return m_changed.contains(name); }
    void clearChanged() { m_changed.clear(); }

    // The whole strip drawn as one picture (for tests and tools: it is as
    // wide as the name, and the whole name is printed for it), and where the
    // strip stands in the frame.
    QImage stripImage();
    int stripLeft() const;
    int stripWidth() const { return m_stripWidth; }
    // The characters laid out on the strip so far.
    int pieceCount() const { return int(m_pieces.size()); }
    bool isScrolling() const { return m_scroll.running(); }
    const ChimeiScroll &scrollState() const { return m_scroll; }

    QSize sizeHint() const override { return {ChimeiFrameWidth, ChimeiStripHeight}; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void markChanged(const char *name) { m_changed.insert(QString::fromLatin1(name)); }
    void resetStrip(int width);
    void eraseStrip();
    // Prints `text` on the work surface as it stands (or takes the dots kept
    // from an earlier print in the same state) and lays them out at x, y.
    void stamp(const QString &text, int x, int y, QRgb color);
    // Prints the name's pieces that lie left of strip column `column`.
    void layOutTo(int column);
    // The strip from device column `firstColumn` on, at `scale`.
    void paintStrip(QImage &image, int firstColumn, qreal scale) const;
    // The strip's left edge in whole device pixels.
    int deviceLeft() const;
    void startScroll();
    void stopScroll();
    void frame();
    void scheduleFrame();

    std::unique_ptr<ScrollClock> m_ownClock;
    ScrollClock *m_clock = nullptr;

    QColor m_backColor = DefaultBackColor;
    QColor m_foreColor = DefaultForeColor;
    qint16 m_speed = DefaultSpeed;
    qint32 m_scrollStartWait = DefaultScrollStartWait;
    qint16 m_mode = 0;
    qint16 m_appearance = DefaultAppearance;
    controls::FontMode m_fontMode = controls::FontMode::Gothic;
    bool m_fontBold = false;
    controls::TsugiwaMode m_tsugiwaMode = controls::TsugiwaMode::None;
    QColor m_tsugiwaColor = DefaultTsugiwaColor;
    controls::TsugiwaFontMode m_tsugiwaFontMode = controls::TsugiwaFontMode::AllGothic;
    bool m_tsugiwaBold = false;
    qreal m_scale = 1;

    // One character's dots laid out on the strip, in drawing order.
    struct Piece
    {
        int x, y;
        int glyph; // index into m_glyphs
        QRgb color;
    };
    // The work surface's state that decides what a print gives.
    struct GlyphKey
    {
        QString text;
        int face, points, printY;
        bool bold;
        bool operator==(const GlyphKey &) const = default;
        friend size_t qHash(const GlyphKey &k, size_t seed = 0)
        {
            return qHashMulti(seed, k.text, k.face, k.points, k.printY, k.bold);
        }
    };

    // The name's pieces not printed yet, with the print state they get.
    struct PendingName
    {
        QByteArray bytes; // code page 932
        ChimeiLayout layout;
        int next = 1; // the next piece, from 1; past layout.loops: none left
        controls::FontMode fontMode = controls::FontMode::Gothic;
        bool bold = false;
        int points = 14;
        QRgb color = 0;
    };

    int m_stripWidth = 0;
    PendingName m_pending;
    QList<Piece> m_pieces;
    bool m_piecesInOrder = true; // left edges never decrease
    QList<GlyphDots> m_glyphs;
    QHash<GlyphKey, int> m_glyphIndex;
    // The part of the strip the frame shows and, while the name moves, one
    // frame width more to its right: the name travels that far before the
    // dots are drawn again, each frame only copies.
    mutable QImage m_view;
    mutable int m_viewFirst = 0; // the strip's device column at the view's left
    mutable bool m_viewStale = true;
    GlyphSurface m_surface;
    ChimeiScroll m_scroll;
    qint64 m_scrollStartNs = 0;
    qint64 m_stepsDone = 0;
    qint64 m_frameDueNs = 0;
    int m_paintedLeft = 0;
    QSet<QString> m_changed;
};

} // namespace controls
