#include "chimeictl.h"

#include "controls/propertybag.h"
#include "host/cp932.h"

#include <QPainter>
#include <QPaintEvent>

namespace controls {
namespace {

constexpr qint64 NsPerStep = 1000000000LL / ChimeiScroll::StepsPerSecond;
// A frame later than this was held up by the board itself (a synchronous
// sound, a modal box): the time beyond it does not move the name.
constexpr qint64 MaxCatchUpNs = qint64(ChimeiCtl_C2::MaxCatchUpMs) * 1000000;

QRgb toRgb(quint32 windowsColor)
{
    return qRgb(windowsColor & 0xFF, (windowsColor >> 8) & 0xFF, (windowsColor >> 16) & 0xFF);
}

} // namespace

ChimeiCtl_C2::ChimeiCtl_C2(QWidget *parent, ScrollClock *clock) : QWidget(parent), m_clock(clock)
{
    if (!m_clock) {
        m_ownClock = std::make_unique<TimerScrollClock>();
        m_clock = m_ownClock.get();
    }
    setAttribute(Qt::WA_OpaquePaintEvent);
    resize(sizeHint());
    resetStrip(ChimeiFrameWidth);
}

ChimeiCtl_C2::~ChimeiCtl_C2()
{
    m_clock->cancel();
}

void ChimeiCtl_C2::resetStrip(int width)
{
    m_strip = QImage(qMax(width, 1), ChimeiStripHeight, QImage::Format_RGB32);
    m_strip.fill(toRgb(m_backColor));
}

int ChimeiCtl_C2::stripLeft() const
{
    return m_scroll.running() ? m_scroll.left() : 0;
}

void ChimeiCtl_C2::setBackColor(quint32 color)
{
    m_backColor = color;
    m_strip.fill(toRgb(color));
    update();
    markChanged("BackColor");
}

void ChimeiCtl_C2::setForeColor(quint32 color)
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
    // The frame has no border, so the flat and the 3-D look are the same.
    m_appearance = appearance;
    markChanged("Appearance");
}

void ChimeiCtl_C2::setFontMode(qint16 mode)
{
    m_fontMode = mode;
    markChanged("FontMode");
}

void ChimeiCtl_C2::setFontBold(bool bold)
{
    m_fontBold = bold;
    m_surface.setBold(bold);
    markChanged("FontBold");
}

void ChimeiCtl_C2::setTsugiwaMode(qint16 mode)
{
    m_tsugiwaMode = (mode < 0 || mode > 2) ? qint16(0) : mode;
    markChanged("TsugiwaMode");
}

void ChimeiCtl_C2::setTsugiwaColor(quint32 color)
{
    m_tsugiwaColor = color;
    markChanged("TsugiwaColor");
}

void ChimeiCtl_C2::setTsugiwaFontMode(qint16 mode)
{
    m_tsugiwaFontMode = mode;
    markChanged("TsugiwaFontMode");
}

void ChimeiCtl_C2::setTsugiwaBold(bool bold)
{
    m_tsugiwaBold = bold;
    markChanged("TsugiwaBold");
}

void ChimeiCtl_C2::DrawDot54(int x, int y, const QString &ch)
{
    m_surface.clear();
    if (ch.isEmpty())
        return;
    const QString shown = horizontalForms(ch);
    m_surface.setFace(chimeiFace(m_fontMode, cp932SignedCode(shown)));
    m_surface.setBold(m_fontBold);
    m_surface.print(shown);
    m_surface.sample(m_strip, x, y, toRgb(m_foreColor));
    update();
}

void ChimeiCtl_C2::DrawTsugiwa()
{
    const QRgb color = toRgb(m_tsugiwaColor);

    m_surface.clear();
    m_surface.setPointSize(14);
    m_surface.setBold(m_tsugiwaBold);
    if (m_tsugiwaFontMode == 0 || m_tsugiwaFontMode == 1)
        m_surface.setFace(GlyphFace::Gothic);
    else if (m_tsugiwaFontMode == 2 || m_tsugiwaFontMode == 3)
        m_surface.setFace(GlyphFace::Mincho);
    m_surface.print(QStringLiteral("次"));
    m_surface.sample(m_strip, 0, 0, color);

    m_surface.clear();
    if (m_tsugiwaMode == 1) {
        // A smaller は standing on the line of 次.
        m_surface.setPointSize(12);
        m_surface.setPrintY(4);
    } else {
        m_surface.setPointSize(14);
    }
    if (m_tsugiwaFontMode == 0 || m_tsugiwaFontMode == 3)
        m_surface.setFace(GlyphFace::Gothic);
    else if (m_tsugiwaFontMode == 1 || m_tsugiwaFontMode == 2)
        m_surface.setFace(GlyphFace::Mincho);
    m_surface.setBold(m_tsugiwaBold);
    m_surface.print(QStringLiteral("は"));
    m_surface.sample(m_strip, ChimeiCellWidth, 0, color);

    m_surface.setPointSize(14);
    m_surface.setPrintY(0);
    m_surface.setBold(false);
    update();
}

void ChimeiCtl_C2::SetChimei(const QString &name)
{
    m_strip.fill(toRgb(m_backColor));
    update();
    // A blank leaves a running scroll running, with nothing left to see.
    if (name.isEmpty())
        return;

    stopScroll();
    const QByteArray bytes = host::toCp932(name);
    const bool prefix = m_tsugiwaMode != 0;
    const ChimeiLayout layout = chimeiLayout(int(bytes.size()), prefix);
    resetStrip(layout.stripWidth);
    if (prefix)
        DrawTsugiwa();
    for (int i = 1; i <= layout.loops; ++i)
        DrawDot54(layout.pieceX(i), 0, chimeiPiece(bytes, i));
    update();
    if (layout.scrolls)
        startScroll();
}

void ChimeiCtl_C2::stopScroll()
{
    m_scroll.stop();
    m_clock->cancel();
    m_paintedLeft = 0;
}

void ChimeiCtl_C2::startScroll()
{
    m_scroll.start(m_strip.width(), ChimeiFrameWidth, m_speed, m_scrollStartWait);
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
    if (late > MaxCatchUpNs)
        m_scrollStartNs += late - MaxCatchUpNs;
    const qint64 due = (m_clock->nowNs() - m_scrollStartNs) / NsPerStep;
    if (due > m_stepsDone) {
        m_scroll.advance(due - m_stepsDone);
        m_stepsDone = due;
    }
    if (m_scroll.speed() != m_speed) {
        m_speed = qint16(m_scroll.speed()); // a standing Speed 0 became 1
        markChanged("Speed");
    }
    if (m_scroll.left() != m_paintedLeft)
        update();
    scheduleFrame();
}

void ChimeiCtl_C2::scheduleFrame()
{
    int ms = FrameIntervalMs;
    // While the name stands still, sleep until the wait is over.
    if (m_scroll.waiting()) {
        const qint64 waitMs = (m_scroll.waitStepsLeft() + ChimeiScroll::StepsPerMs - 1) / ChimeiScroll::StepsPerMs;
        ms = int(qBound(qint64(1), waitMs, qint64(1) << 30));
    }
    m_frameDueNs = m_clock->nowNs() + qint64(ms) * 1000000;
    m_clock->callAfter(ms, [this] { frame(); });
}

void ChimeiCtl_C2::paintEvent(QPaintEvent *event)
{
    QPainter p(this);
    p.fillRect(event->rect(), QColor::fromRgb(toRgb(m_backColor)));
    // The strip lies one pixel above the frame's top edge.
    const int left = stripLeft();
    const QRect onScreen = QRect(left, -1, m_strip.width(), m_strip.height()) & event->rect();
    if (!onScreen.isEmpty())
        p.drawImage(onScreen.topLeft(), m_strip, onScreen.translated(-left, 1));
    m_paintedLeft = left;
}

void ChimeiCtl_C2::saveLayout(PropertyBag &bag) const
{
    auto put = [&bag](const char *name, const QVariant &value, const QVariant &byDefault) {
        if (value != byDefault)
            bag.write(QString::fromLatin1(name), value);
    };
    put("BackColor", uint(m_backColor), uint(DefaultBackColor));
    put("ForeColor", uint(m_foreColor), uint(DefaultForeColor));
    put("Speed", int(m_speed), int(DefaultSpeed));
    put("ScrollStartWait", int(m_scrollStartWait), int(DefaultScrollStartWait));
    put("Mode", int(m_mode), 0);
    put("Appearance", int(m_appearance), int(DefaultAppearance));
    put("FontMode", int(m_fontMode), 0);
    put("FontBold", m_fontBold, false);
    put("TsugiwaMode", int(m_tsugiwaMode), 0);
    put("TsugiwaColor", uint(m_tsugiwaColor), uint(DefaultTsugiwaColor));
    put("TsugiwaFontMode", int(m_tsugiwaFontMode), 0);
    put("TsugiwaBold", m_tsugiwaBold, false);
}

void ChimeiCtl_C2::loadLayout(const PropertyBag &bag)
{
    auto colour = [&bag](const char *name, quint32 byDefault) {
        return quint32(bag.read(QString::fromLatin1(name), uint(byDefault)).toUInt());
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
    m_fontMode = number("FontMode", 0);
    m_fontBold = flag("FontBold");
    m_tsugiwaMode = number("TsugiwaMode", 0);
    m_tsugiwaColor = colour("TsugiwaColor", DefaultTsugiwaColor);
    m_tsugiwaFontMode = number("TsugiwaFontMode", 0);
    m_tsugiwaBold = flag("TsugiwaBold");
    m_surface.setBold(m_fontBold);
    m_scroll.setSpeed(m_speed);
    m_scroll.setWaitMs(m_scrollStartWait);
    m_strip.fill(toRgb(m_backColor));
    m_changed.clear();
    update();
}

} // namespace controls
