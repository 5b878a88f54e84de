/*
 * Builds the dialog for zero mode, shift and zero fill, with sample cells that follow each change.
 * Call_dlg100 loads the caller's values through setValues, runs the dialog and copies the results
 * back only on OK. The mode is kept in m_zeroMode, while shift and fill are read from their spin
 * boxes; refreshPreview hands all three to the samples.
 */
#include "digitdialog.h"

#include <QButtonGroup>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace host {

namespace {

// What each ゼロ表示 mode does to 0, -1 and a blank value.
const char16_t *const kZeroModeTexts[] = {
    u"0: 0と空白は消灯、−1はそのまま表示",
    u"1: 0と空白は「0」を表示、−1はそのまま表示",
    u"2: −1は「0」を表示、0と空白は消灯",
    u"3: 0・−1・空白はすべて「0」を表示",
};

struct Sample
{
    const char16_t *value;
    const char16_t *caption;
};
const Sample kSamples[] = {
    {u"5", u"5"},
    {u"0", u"0"},
    {u"-1", u"−1"},
    {u"", u"空白"},
};

} // namespace

DigitSettingsDialog::DigitSettingsDialog(QWidget *owner, qint16 keta, const DigitPreviewFactory &preview)
    : QDialog(owner)
{
    setWindowTitle(QStringLiteral("桁表示の設定"));
    setModal(true);

    auto *modeBox = new QGroupBox(QStringLiteral("ゼロ表示"), this);
    auto *modeLayout = new QVBoxLayout(modeBox);
    m_modes = new QButtonGroup(this);
    for (int i = 0; i < 4; ++i) {
        auto *b = new QRadioButton(QString::fromUtf16(kZeroModeTexts[i]), modeBox);
        // The button's id is the mode number itself; idClicked and the lookup in setValues both
        // depend on that.
        m_modes->addButton(b, i);
        modeLayout->addWidget(b);
    }

    // With keta 4 the shift runs from 0 to 3 and the fill from 0 to 4; a zero or negative keta
    // holds both at 0.
    const int k = keta > 0 ? keta : 0;
    m_shift = new QSpinBox(this);
    m_shift->setRange(0, k > 0 ? k - 1 : 0);
    m_fill = new QSpinBox(this);
    m_fill->setRange(0, k);
    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("桁シフト（左へ）"), m_shift);
    form->addRow(QStringLiteral("ゼロ埋め桁数（0 でなし）"), m_fill);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(modeBox);
    layout->addLayout(form);

    if (preview) {
        auto *previewBox = new QGroupBox(QStringLiteral("表示例"), this);
        auto *grid = new QGridLayout(previewBox);
        int column = 0;
        for (const Sample &s : kSamples) {
            DigitPreview p = preview(previewBox, keta, QString::fromUtf16(s.value));
            // A sample without a widget is skipped before the column advances, so the grid keeps
            // no gap.
            if (!p.widget)
                continue;
            grid->addWidget(p.widget, 0, column, Qt::AlignHCenter);
            auto *caption = new QLabel(QString::fromUtf16(s.caption), previewBox);
            caption->setAlignment(Qt::AlignHCenter);
            grid->addWidget(caption, 1, column);
            m_previews.append(p);
            ++column;
        }
        layout->addWidget(previewBox);
    }

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("キャンセル"));
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    // idClicked follows a user's click, not setChecked, so setValues has to store the mode itself.
    connect(m_modes, &QButtonGroup::idClicked, this, [this](int id) {
        m_zeroMode = qint16(id);
        refreshPreview();
    });
    connect(m_shift, &QSpinBox::valueChanged, this, &DigitSettingsDialog::refreshPreview);
    connect(m_fill, &QSpinBox::valueChanged, this, &DigitSettingsDialog::refreshPreview);
    refreshPreview();
}

void DigitSettingsDialog::setValues(qint16 zeroMode, qint16 shift, qint16 fillZero)
{
    m_zeroMode = zeroMode;
    if (QAbstractButton *b = m_modes->button(zeroMode)) {
        b->setChecked(true);
    } else if (QAbstractButton *checked = m_modes->checkedButton()) {
        // An exclusive group refuses to uncheck its checked button, so exclusivity is lifted while
        // the old choice is cleared.
        m_modes->setExclusive(false);
        checked->setChecked(false);
        m_modes->setExclusive(true);
    }
    // The box clamps to its range: with keta 4 a shift of 9 becomes 3, and OK then returns 3.
    m_shift->setValue(shift);
    m_fill->setValue(fillZero);
    // The boxes signal only when their number changes, so a new mode alone would otherwise leave
    // the samples stale.
    refreshPreview();
}

qint16 DigitSettingsDialog::shift() const
{
    return qint16(m_shift->value());
}

qint16 DigitSettingsDialog::fillZero() const
{
    return qint16(m_fill->value());
}

void DigitSettingsDialog::refreshPreview()
{
    for (const DigitPreview &p : std::as_const(m_previews))
        if (p.show)
            p.show(m_zeroMode, shift(), fillZero());
}

int QtDigitDialogService::Call_dlg100(QWidget *owner, qint16 keta, qint16 &zeroMode, qint16 &shift, qint16 &fillZero)
{
    DigitSettingsDialog dialog(owner, keta, m_preview);
    dialog.setValues(zeroMode, shift, fillZero);
    if (dialog.exec() != QDialog::Accepted)
        return 0;
    zeroMode = dialog.zeroMode();
    shift = dialog.shift();
    fillZero = dialog.fillZero();
    return 1;
}

} // namespace host
