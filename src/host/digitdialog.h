#pragma once

#include <QDialog>
#include <QList>
#include <QString>

#include <functional>

class QButtonGroup;
class QSpinBox;

namespace host {

// The digit settings dialog (ゼロ表示, 桁シフト, ゼロ埋め) that a digit cell opens
// on a double-click. Behind an interface so that tests can script the user.
class DigitDialogService
{
public:
    virtual ~DigitDialogService() = default;
    // Modal to `owner`. Returns 1 on OK and 0 on cancel; zeroMode, shift and
    // fillZero come back as the user left them (unchanged after a cancel).
    virtual int Call_dlg100(QWidget *owner, qint16 keta, qint16 &zeroMode, qint16 &shift, qint16 &fillZero) = 0;
};

// A preview cell for one sample value, supplied by the digit controls (this
// library cannot draw their digits itself). `show` redraws the sample under
// the given zero mode, shift and zero fill.
struct DigitPreview
{
    QWidget *widget = nullptr;
    std::function<void(qint16 zeroMode, qint16 shift, qint16 fillZero)> show;
};
using DigitPreviewFactory = std::function<DigitPreview(QWidget *parent, qint16 keta, const QString &sample)>;

class DigitSettingsDialog : public QDialog
{
    Q_OBJECT
public:
    DigitSettingsDialog(QWidget *owner, qint16 keta, const DigitPreviewFactory &preview = {});

    // Values outside the offered ranges are shown at the nearest end; a zero
    // mode outside 0 to 3 selects no button and is kept until one is chosen.
    void setValues(qint16 zeroMode, qint16 shift, qint16 fillZero);
    qint16 zeroMode() const { return m_zeroMode; }
    qint16 shift() const;
    qint16 fillZero() const;

    QButtonGroup *zeroModeButtons() const { return m_modes; }
    QSpinBox *shiftBox() const { return m_shift; }
    QSpinBox *fillZeroBox() const { return m_fill; }

private:
    void refreshPreview();

    QButtonGroup *m_modes = nullptr;
    QSpinBox *m_shift = nullptr;
    QSpinBox *m_fill = nullptr;
    qint16 m_zeroMode = 0;
    QList<DigitPreview> m_previews;
};

// Opens DigitSettingsDialog and waits for the user.
class QtDigitDialogService : public DigitDialogService
{
public:
    explicit QtDigitDialogService(DigitPreviewFactory preview = {}) : m_preview(std::move(preview)) { }
    int Call_dlg100(QWidget *owner, qint16 keta, qint16 &zeroMode, qint16 &shift, qint16 &fillZero) override;

private:
    DigitPreviewFactory m_preview;
};

} // namespace host
