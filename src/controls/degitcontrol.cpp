#include "degitcontrol.h"

#include "controls/propertybag.h"
#include "host/digitdialog.h"
#include "host/wincolor.h"

#include <QMouseEvent>
#include <QPainter>

namespace controls {

namespace {

// Saved names, in the order a layout is written.
constexpr const char *kBaseForeColor = "BaseForeColor";
constexpr const char *kDegitForeColor = "DegitForeColor";
constexpr const char *kFillZero = "FillZero";
constexpr const char *kZeroMode = "ZeroMode";
constexpr const char *kShift = "Shift";
constexpr const char *kKeta = "Keta";
constexpr const char *kDegitSize = "DegitSize";
constexpr const char *kDegitStyle = "DegitStyle";
constexpr const char *kValue = "Value";
constexpr const char *kUserSet = "UserSet";
constexpr const char *kBackColor = "BackColor";

QString key(const char *name)
{
    return QString::fromLatin1(name);
}

} // namespace

DegitControl::DegitControl(QWidget *parent) : QWidget(parent)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, m_backColor);
    setPalette(pal);
}

int DegitControl::ShowSetDlg()
{
    // The dialog speaks in the stored 16-bit codes.
    qint16 zeroMode = qint16(m_zeroMode);
    qint16 shift = m_shift;
    qint16 fillZero = m_fillZero;
    int result;
    if (m_dialog) {
        result = m_dialog->Call_dlg100(this, m_keta, zeroMode, shift, fillZero);
    } else {
        host::QtDigitDialogService onScreen(settingsPreview());
        result = onScreen.Call_dlg100(this, m_keta, zeroMode, shift, fillZero);
    }
    // Taken as the dialog left them, without clamping and without marking a
    // change; the board decides from the result whether to copy them on.
    m_shift = shift;
    m_fillZero = fillZero;
    m_zeroMode = controls::ZeroMode(zeroMode);
    DrawDegit();
    return result;
}

void DegitControl::setBaseForeColor(const QColor &c)
{
    m_baseForeColor = c;
    markChanged(kBaseForeColor);
    redrawIfChanged();
}

void DegitControl::setDegitForeColor(const QColor &c)
{
    m_degitForeColor = c;
    markChanged(kDegitForeColor);
    redrawIfChanged();
}

void DegitControl::setFillZero(qint16 n)
{
    // No lower bound and no redraw: the fill shows at the next redraw.
    if (n > m_keta)
        n = m_keta;
    m_fillZero = n;
    markChanged(kFillZero);
}

void DegitControl::setZeroMode(controls::ZeroMode mode)
{
    // Codes below 0 are kept as they are.
    if (qint16(mode) >= 4)
        mode = controls::ZeroMode::ZeroBlank;
    m_zeroMode = mode;
    markChanged(kZeroMode);
}

void DegitControl::setShift(qint16 n)
{
    // Keta - 1 in full width: for the lowest Keta it does not fit 16 bits,
    // and a wrapped bound would store 32767.
    int v = n;
    if (v > m_keta - 1)
        v = m_keta - 1;
    if (v < 0)
        v = 0;
    m_shift = qint16(v);
    markChanged(kShift);
    if (shiftWriteRedraws())
        redrawIfChanged();
}

void DegitControl::setKeta(qint16 n)
{
    m_keta = ketaOnWrite(n);
    markChanged(kKeta);
    sizeChanged();
    redrawIfChanged();
}

void DegitControl::setDegitSize(qint16 n)
{
    m_degitSize = degitSizeOnWrite(n);
    markChanged(kDegitSize);
    sizeChanged();
    redrawIfChanged();
}

void DegitControl::setDegitStyle(controls::DegitStyle style)
{
    m_degitStyle = style;
    markChanged(kDegitStyle);
    redrawIfChanged();
}

void DegitControl::setValue(const controls::Value &v)
{
    m_value = v;
    markChanged(kValue);
    redrawIfChanged();
}

void DegitControl::ResetDegit(bool nMode)
{
    const qint16 shift = m_shift;
    const controls::ZeroMode zeroMode = m_zeroMode;
    const qint16 fillZero = m_fillZero;
    setShift(0);
    setZeroMode(controls::ZeroMode::ZeroBlank);
    setFillZero(0);
    setValue(nMode ? controls::Value(QString(qMax<int>(0, m_keta), QLatin1Char('8'))) : controls::Value(QString()));
    // Written back through the property writes: in K_DegitEm the shift
    // redraws, so a lamp test on a shifted cell ends with the "8"s shifted.
    setShift(shift);
    setZeroMode(zeroMode);
    setFillZero(fillZero);
}

void DegitControl::setUserSet(bool on)
{
    m_userSet = on;
    markChanged(kUserSet);
}

void DegitControl::setBackColor(const QColor &c)
{
    m_backColor = c;
    QPalette pal = palette();
    pal.setColor(QPalette::Window, c);
    setPalette(pal);
    markChanged(kBackColor);
    redrawIfChanged();
}

void DegitControl::setDrawScale(qreal scale)
{
    if (scale <= 0 || scale == m_drawScale)
        return;
    m_drawScale = scale;
    sizeChanged();
    DrawDegit();
}

void DegitControl::saveLayout(PropertyBag &bag) const
{
    auto put = [&bag](const char *name, const QVariant &v, const QVariant &def) {
        if (v != def)
            bag.write(key(name), v);
    };
    // The layout keeps colours as Windows colour values.
    auto colour = [](const QColor &c) { return uint(host::toWinColor(c)); };
    put(kBaseForeColor, colour(m_baseForeColor), colour(kDefaultBaseForeColor));
    put(kDegitForeColor, colour(m_degitForeColor), colour(kDefaultDegitForeColor));
    put(kFillZero, int(m_fillZero), 0);
    put(kZeroMode, int(m_zeroMode), 0);
    put(kShift, int(m_shift), 0);
    put(kKeta, int(m_keta), int(kDefaultKeta));
    put(kDegitSize, int(m_degitSize), 0);
    put(kDegitStyle, int(m_degitStyle), 0);
    if (!(m_value == controls::Value(0)))
        bag.write(key(kValue), m_value.toVariant());
    put(kUserSet, m_userSet, true);
    put(kBackColor, colour(m_backColor), colour(kDefaultBackColor));
}

void DegitControl::loadLayout(const PropertyBag &bag)
{
    auto colour = [&bag](const char *name, const QColor &def) {
        return host::fromWinColor(quint32(bag.read(key(name), uint(host::toWinColor(def))).toUInt()));
    };
    auto number = [&bag](const char *name, qint16 def) { return qint16(bag.read(key(name), int(def)).toInt()); };
    m_baseForeColor = colour(kBaseForeColor, kDefaultBaseForeColor);
    m_degitForeColor = colour(kDegitForeColor, kDefaultDegitForeColor);
    m_fillZero = number(kFillZero, 0);
    m_zeroMode = controls::ZeroMode(number(kZeroMode, 0));
    m_shift = number(kShift, 0);
    // K_Degit keeps its digit count and size class in range even from a
    // broken layout, since it sizes itself by them.
    m_keta = ketaOnWrite(number(kKeta, kDefaultKeta));
    m_degitSize = degitSizeOnWrite(number(kDegitSize, 0));
    m_degitStyle = controls::DegitStyle(number(kDegitStyle, 0));
    m_value = bag.contains(key(kValue)) ? controls::Value::fromVariant(bag.read(key(kValue))) : controls::Value(0);
    m_userSet = bag.read(key(kUserSet), true).toBool();
    m_backColor = colour(kBackColor, kDefaultBackColor);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, m_backColor);
    setPalette(pal);
    m_changed.clear();
    sizeChanged();
}

DegitControl::Picture DegitControl::capture() const
{
    Picture p;
    p.value = m_value;
    p.rules = rules();
    // A negative Keta draws as none.
    p.keta = qMax<int>(0, m_keta);
    p.degitStyle = m_degitStyle;
    p.degitSize = m_degitSize;
    p.baseForeColor = m_baseForeColor;
    p.degitForeColor = m_degitForeColor;
    p.backColor = m_backColor;
    const qreal screenRatio = devicePixelRatioF();
    p.pixelSize = size() * screenRatio;
    p.size = m_drawScale == 1 ? size() : QSize(qRound(width() / m_drawScale), qRound(height() / m_drawScale));
    p.devicePixelRatio = screenRatio;
    p.drawScale = m_drawScale;
    return p;
}

void DegitControl::DrawDegit()
{
    updateOwnFont();
    m_picture = capture();
    m_pending = true;
    update();
}

void DegitControl::redrawIfChanged()
{
    // A write that leaves the picture as it is (the clock's hour at each
    // second, a stop that shows the same fare again) draws nothing.
    updateOwnFont();
    if (capture() == m_picture)
        return;
    DrawDegit();
}

void DegitControl::beginAtScale(QPainter &p, QImage &image, const Picture &picture)
{
    p.begin(&image);
    if (picture.drawScale != 1)
        p.scale(picture.drawScale, picture.drawScale);
}

void DegitControl::drawBackgroundOnly()
{
    m_picture = capture();
    m_picture.backgroundOnly = true;
    m_pending = true;
    update();
}

void DegitControl::renderPending() const
{
    if (!m_pending)
        return;
    m_pending = false;
    ++m_renderCount;
    const Picture &pic = m_picture;
    if (m_image.size() != pic.pixelSize || m_image.devicePixelRatio() != pic.devicePixelRatio) {
        m_image = QImage(pic.pixelSize, QImage::Format_RGB32);
        m_image.setDevicePixelRatio(pic.devicePixelRatio);
    }
    // Every drawing starts from the background.
    m_image.fill(pic.backColor);
    if (!pic.backgroundOnly)
        render(m_image, pic);
}

const QImage &DegitControl::image() const
{
    renderPending();
    return m_image;
}

void DegitControl::paintEvent(QPaintEvent *)
{
    renderPending();
    QPainter p(this);
    // A control sized by its container after its last drawing (K_Degit does
    // not redraw on resize) shows its background beyond the image.
    if (m_image.isNull() || m_image.deviceIndependentSize() != QSizeF(size()))
        p.fillRect(rect(), m_backColor);
    if (!m_image.isNull())
        p.drawImage(0, 0, m_image);
}

void DegitControl::mouseDoubleClickEvent(QMouseEvent *event)
{
    // Whichever button the user double-clicks with.
    emit DblClick();
    QWidget::mouseDoubleClickEvent(event);
}

} // namespace controls
