#pragma once

#include "controls/displaytext.h"
#include "controls/modes.h"
#include "controls/value.h"
#include "host/digitdialog.h"
#include "host/wincolor.h"

#include <QColor>
#include <QImage>
#include <QPainter>
#include <QSet>
#include <QWidget>

namespace controls {

class PropertyBag;

// What the two seven-segment digit controls share: their properties with
// defaults and write rules, the lamp test, the settings dialog, the saved
// layout and the persistent image that the window repaints from. Each
// control draws that image in its own way.
class DegitControl : public QWidget
{
    Q_OBJECT
    // Reachable by name, as a container addresses its controls' members.
    // Colours by name are Windows colour values, as a container passes them.
    Q_PROPERTY(quint32 BaseForeColor READ baseForeColorValue WRITE setBaseForeColorValue)
    Q_PROPERTY(quint32 DegitForeColor READ degitForeColorValue WRITE setDegitForeColorValue)
    Q_PROPERTY(qint16 FillZero READ FillZero WRITE setFillZero)
    Q_PROPERTY(controls::ZeroMode ZeroMode READ ZeroMode WRITE setZeroMode)
    Q_PROPERTY(qint16 Shift READ Shift WRITE setShift)
    Q_PROPERTY(qint16 Keta READ Keta WRITE setKeta)
    Q_PROPERTY(qint16 DegitSize READ DegitSize WRITE setDegitSize)
    Q_PROPERTY(controls::DegitStyle DegitStyle READ DegitStyle WRITE setDegitStyle)
    Q_PROPERTY(QVariant Value READ valueVariant WRITE setValueVariant)
    Q_PROPERTY(bool UserSet READ UserSet WRITE setUserSet)
    Q_PROPERTY(WId hwnd READ hwnd)
    Q_PROPERTY(quint32 BackColor READ backColorValue WRITE setBackColorValue)
public:
    static constexpr QColor kDefaultBaseForeColor{0x96, 0x96, 0x96};
    static constexpr QColor kDefaultDegitForeColor{0xF8, 0xD2, 0x72};
    static constexpr QColor kDefaultBackColor{0x80, 0x80, 0x80};
    static constexpr qint16 kDefaultKeta = 4;

    // Opens the digit settings dialog and keeps the zero mode, shift and
    // zero fill it hands back, whatever the result; returns the result
    // (1 when the user confirmed).
    int ShowSetDlg();

    QColor BaseForeColor() const { return m_baseForeColor; }
    void setBaseForeColor(const QColor &c);
    QColor DegitForeColor() const { return m_degitForeColor; }
    void setDegitForeColor(const QColor &c);
    qint16 FillZero() const { return m_fillZero; }
    void setFillZero(qint16 n);
    controls::ZeroMode ZeroMode() const { return m_zeroMode; }
    void setZeroMode(controls::ZeroMode mode);
    qint16 Shift() const { return m_shift; }
    void setShift(qint16 n);
    qint16 Keta() const { return m_keta; }
    void setKeta(qint16 n);
    qint16 DegitSize() const { return m_degitSize; }
    void setDegitSize(qint16 n);
    controls::DegitStyle DegitStyle() const { return m_degitStyle; }
    void setDegitStyle(controls::DegitStyle style);
    // A copy of the value as assigned, not the text shown.
    controls::Value Value() const { return m_value; }
    // Redraws when the picture changes, also for an equal value: the board
    // re-assigns a cell's value to show it with new zero rules.
    void setValue(const controls::Value &v);
    // Value by name: a whole number, a fraction, a text or a null variant.
    QVariant valueVariant() const { return m_value.toVariant(); }
    void setValueVariant(const QVariant &v) { setValue(controls::Value::fromVariant(v)); }

    // nMode true: every position lit ("8" in each); false: every position
    // unlit. Shift, ZeroMode and FillZero are set to 0 for the test and
    // written back afterwards.
    void ResetDegit(bool nMode);

    bool UserSet() const { return m_userSet; }
    void setUserSet(bool on);
    WId hwnd() const { return winId(); }
    QColor BackColor() const { return m_backColor; }
    void setBackColor(const QColor &c);

    // The board drawn larger: the control's window is `scale` times its size
    // on the board, and the digits are drawn at that scale from their shapes.
    void setDrawScale(qreal scale);
    qreal drawScale() const { return m_drawScale; }

    // The dialog ShowSetDlg opens; without one, the on-screen dialog.
    void setSettingsDialog(host::DigitDialogService *dialog) { m_dialog = dialog; }

    // The colours by name, as Windows colour values.
    quint32 baseForeColorValue() const { return host::toWinColor(m_baseForeColor); }
    void setBaseForeColorValue(quint32 c) { setBaseForeColor(host::fromWinColor(c)); }
    quint32 degitForeColorValue() const { return host::toWinColor(m_degitForeColor); }
    void setDegitForeColorValue(quint32 c) { setDegitForeColor(host::fromWinColor(c)); }
    quint32 backColorValue() const { return host::toWinColor(m_backColor); }
    void setBackColorValue(quint32 c) { setBackColor(host::fromWinColor(c)); }

    // Writes each property that differs from its default under its saved
    // name; loading takes the default for an absent name and does not draw
    // (K_Degit still clamps Keta and DegitSize and sizes itself).
    void saveLayout(PropertyBag &bag) const;
    void loadLayout(const PropertyBag &bag);
    // Whether a property was written since creation, load or clearChanged
    // (by its saved name), so a host knows its layout needs saving.
    bool isChanged(const QString &savedName) const { return m_changed.contains(savedName); }
    void clearChanged() { m_changed.clear(); }

    // The control's image, brought up to date first if a redraw is pending.
    const QImage &image() const;
    DigitRules rules() const { return {m_zeroMode, m_fillZero, m_shift}; }
    // How often the image was actually drawn; several redraws before the
    // next paint draw it once.
    int renderCount() const { return m_renderCount; }

    // Redraws the control from its properties as they are now. The picture
    // is fixed at this moment (so a later ZeroMode or FillZero write waits
    // for the next redraw) and drawn when it is next shown or read.
    void DrawDegit();

signals:
    void DblClick();

protected:
    explicit DegitControl(QWidget *parent);

    // Everything a redraw depends on, as it was when the redraw was asked
    // for: the display text follows from the value and the rules then.
    struct Picture
    {
        controls::Value value;
        DigitRules rules;
        int keta = 0;
        controls::DegitStyle degitStyle = controls::DegitStyle::FaceA;
        qint16 degitSize = 0;
        QColor baseForeColor;
        QColor degitForeColor;
        QColor backColor;
        QSize size; // on the board, before its scale
        QSize pixelSize; // of the image
        qreal devicePixelRatio = 1; // the screen's
        qreal drawScale = 1; // the board's: render() draws in its units scaled by it
        bool backgroundOnly = false; // a new control: nothing drawn yet

        bool operator==(const Picture &) const = default;
    };
    // Draws `picture` into `image`, already sized and cleared to its BackColor.
    virtual void render(QImage &image, const Picture &picture) const = 0;
    // A painter on `image` that draws in the control's units on the board.
    static void beginAtScale(QPainter &p, QImage &image, const Picture &picture);
    // The control's own font follows DegitStyle (and its size class) at each redraw.
    virtual void updateOwnFont() { }
    // The image of a new control: its background only.
    void drawBackgroundOnly();

    // Where the two controls differ in their writes.
    virtual qint16 ketaOnWrite(qint16 n) const { return n; }
    virtual qint16 degitSizeOnWrite(qint16 n) const { return n; }
    virtual bool shiftWriteRedraws() const = 0;
    virtual void sizeChanged() { }
    // The preview cells the on-screen settings dialog shows.
    virtual host::DigitPreviewFactory settingsPreview() const = 0;

    void paintEvent(QPaintEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;

private:
    void markChanged(const char *savedName) { m_changed.insert(QString::fromLatin1(savedName)); }
    Picture capture() const;
    // DrawDegit for a property write: nothing when the picture stays as it is.
    void redrawIfChanged();
    void renderPending() const;

    QColor m_baseForeColor = kDefaultBaseForeColor;
    QColor m_degitForeColor = kDefaultDegitForeColor;
    qint16 m_fillZero = 0;
    controls::ZeroMode m_zeroMode = controls::ZeroMode::ZeroBlank;
    qint16 m_shift = 0;
    qint16 m_keta = kDefaultKeta;
    qint16 m_degitSize = 0;
    controls::DegitStyle m_degitStyle = controls::DegitStyle::FaceA;
    controls::Value m_value = controls::Value(0);
    bool m_userSet = true;
    QColor m_backColor = kDefaultBackColor;
    qreal m_drawScale = 1;

    host::DigitDialogService *m_dialog = nullptr;
    QSet<QString> m_changed;
    // Drawn from m_picture when it is needed, not at each write.
    Picture m_picture;
    mutable QImage m_image;
    mutable bool m_pending = false;
    mutable int m_renderCount = 0;
};

} // namespace controls
