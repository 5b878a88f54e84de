// The dialog's part of the settings file: its controls out to blocks 1 to 6
// and back, and the rule that keeps every stored text in code page 932.

#include "frmoption.h"

#include "host/cp932.h"
#include "host/messagebox.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>

namespace settings {

namespace {

qint16 checkState(const QCheckBox *box)
{
    return box->isChecked() ? 1 : 0;
}
qint16 optionState(const QAbstractButton *option)
{
    return option->isChecked() ? -1 : 0;
}
qint16 listIndex(const QComboBox *list)
{
    return qint16(list->currentIndex());
}
qint32 colorOf(const ColorButton *button)
{
    return qint32(button->color());
}
QByteArray bytesOf(const QLineEdit *field)
{
    return host::toCp932(field->text());
}

// The restoring steps: each refuses a value its control cannot take and
// changes the control only when the value differs, so that an unchanged
// control runs none of its handlers.
class Restore
{
public:
    bool ok() const { return m_ok; }

    void check(QCheckBox *box, qint16 state)
    {
        if (!m_ok)
            return;
        if (state != 0 && state != 1) {
            m_ok = false;
            return;
        }
        box->setChecked(state == 1);
    }
    void option(QAbstractButton *option, qint16 state)
    {
        if (m_ok)
            setOptionChecked(option, state != 0);
    }
    void list(QComboBox *list, qint16 index)
    {
        if (!m_ok)
            return;
        if (index < -1 || index >= list->count()) {
            m_ok = false;
            return;
        }
        list->setCurrentIndex(index);
    }
    void color(ColorButton *button, qint32 color)
    {
        if (m_ok)
            button->setColor(quint32(color));
    }
    void text(QLineEdit *field, const QByteArray &bytes)
    {
        if (m_ok)
            field->setText(host::fromCp932(bytes));
    }
    void caption(QLabel *label, const QByteArray &bytes)
    {
        if (m_ok)
            label->setText(host::fromCp932(bytes));
    }
    template<class F> void step(F f)
    {
        if (m_ok)
            f();
    }

private:
    bool m_ok = true;
};

const QString Cp932Refusal = QStringLiteral("この文字は設定ファイルに保存できません。\r\n"
                                            "Shift_JIS（コードページ932）で表せる文字だけを使ってください。");

} // namespace

void frmOption::GetOptionInfo(SettingsImage &m) const
{
    m.folders.fareFolder = bytesOf(Text2(0));
    m.folders.tapeFolder = bytesOf(Text2(1));

    PanelSettings &p = m.panel;
    p.showLabels = checkState(Check1);
    for (int i = 0; i < 3; ++i)
        p.labelColor[size_t(i)] = colorOf(Command5(i));
    p.numberingMode = listIndex(Combo2);
    p.zeroPad = checkState(Check2);
    p.builtinAuto = optionState(Option3(0));
    p.individual = optionState(Option3(1));
    p.offBuiltin = optionState(Option3(7));
    p.offUser = optionState(Option3(6));
    p.on1Builtin = optionState(Option3(3));
    p.on1User = optionState(Option3(2));
    p.on2Builtin = optionState(Option3(4));
    p.on2User = optionState(Option3(5));
    for (int i = 0; i < 3; ++i)
        p.panelFile[size_t(i)] = bytesOf(txtSelectPanel(i));

    DigitSettings &d = m.digits;
    d.back = colorOf(Command8(0));
    d.unlit = colorOf(Command8(1));
    d.lit = colorOf(Command8(2));
    d.rowNumberOn = checkState(Check3(0));
    d.rowNumberCell = listIndex(Combo4(0));
    d.rowNumberFromZero = checkState(Check3(4));
    d.seiriNumOn = checkState(Check3(1));
    d.seiriNumCell = listIndex(Combo4(1));
    d.routeNoOn = checkState(Check3(2));
    d.routeNoCell = listIndex(Combo4(2));
    d.columnOn = checkState(Check3(3));
    d.column = listIndex(Combo4(4));
    d.columnCell = listIndex(Combo4(3));

    StopNameSettings &n = m.stopName;
    n.back = colorOf(Command9(0));
    n.fore = colorOf(Command9(1));
    n.fontMode = listIndex(Combo3);
    n.bold = checkState(Check4);
    n.tsugiwaMode = listIndex(Combo6);
    n.tsugiwaColor = colorOf(Command9(2));
    n.tsugiwaFontMode = listIndex(Combo5);
    n.tsugiwaBold = checkState(Check5);

    SoundSettings &s = m.sound;
    s.routeSound = bytesOf(txtSelectSound(0));
    s.resetSound = bytesOf(txtSelectSound(1));
    s.stepAlways = optionState(Option2(0));
    s.stepByColumn = optionState(Option2(1));
    s.stepSync = optionState(Option6(0));
    s.stepAsync = optionState(Option6(1));
    s.stepFile = bytesOf(txtSelectSound(7));
    s.stepColumn = listIndex(Combo1);
    for (int i = 0; i < 3; ++i)
        s.stepByFlag[size_t(i)] = bytesOf(txtSelectSound(8 + i));
    s.preAlways = optionState(Option2(2));
    s.preByFlag = optionState(Option2(3));
    s.preSync = optionState(Option7(0));
    s.preAsync = optionState(Option7(1));
    s.preFile = bytesOf(txtSelectSound(3));
    for (int i = 0; i < 3; ++i)
        s.preFlagFile[size_t(i)] = bytesOf(txtSelectSound(4 + i));

    PreviewSettings &v = m.preview;
    v.usePreview = checkState(chkUseSeiriPrev);
    v.pluginPath = bytesOf(txtSeiriPlgDir);
    v.dateEachPrint = optionState(Option4(0));
    v.dateAtRouteSetting = optionState(Option4(1));
    v.dateFixed = optionState(Option4(2));
    v.fixedDate = host::toCp932(Label10->text());
}

SettingsFailure frmOption::SetOptionInfo(const SettingsImage &m)
{
    Restore r;
    r.text(Text2(0), m.folders.fareFolder);
    r.text(Text2(1), m.folders.tapeFolder);

    const PanelSettings &p = m.panel;
    r.check(Check1, p.showLabels);
    for (int i = 0; i < 3; ++i)
        r.color(Command5(i), p.labelColor[size_t(i)]);
    r.list(Combo2, p.numberingMode);
    r.check(Check2, p.zeroPad);

    r.option(Option3(0), p.builtinAuto);
    r.option(Option3(1), p.individual);
    r.option(Option3(7), p.offBuiltin);
    r.option(Option3(6), p.offUser);
    r.option(Option3(3), p.on1Builtin);
    r.option(Option3(2), p.on1User);
    r.option(Option3(4), p.on2Builtin);
    r.option(Option3(5), p.on2User);
    for (int i = 0; i < 3; ++i)
        r.text(txtSelectPanel(i), p.panelFile[size_t(i)]);

    // The backlight shown now takes the restored panel choices.
    r.step([this] {
        if (m_backlight)
            m_backlight();
    });

    const DigitSettings &d = m.digits;
    r.color(Command8(0), d.back);
    r.color(Command8(1), d.unlit);
    r.color(Command8(2), d.lit);
    r.check(Check3(0), d.rowNumberOn);
    r.list(Combo4(0), d.rowNumberCell);
    r.check(Check3(4), d.rowNumberFromZero);
    r.check(Check3(1), d.seiriNumOn);
    r.list(Combo4(1), d.seiriNumCell);
    r.check(Check3(2), d.routeNoOn);
    r.list(Combo4(2), d.routeNoCell);
    r.check(Check3(3), d.columnOn);
    r.list(Combo4(4), d.column);
    r.list(Combo4(3), d.columnCell);

    r.step([this] { updatePreviewColors(); });

    const StopNameSettings &n = m.stopName;
    r.color(Command9(0), n.back);
    r.color(Command9(1), n.fore);
    r.list(Combo3, n.fontMode);
    r.check(Check4, n.bold);
    r.list(Combo6, n.tsugiwaMode);
    r.color(Command9(2), n.tsugiwaColor);
    r.list(Combo5, n.tsugiwaFontMode);
    r.check(Check5, n.tsugiwaBold);

    const SoundSettings &s = m.sound;
    r.text(txtSelectSound(0), s.routeSound);
    r.text(txtSelectSound(1), s.resetSound);
    r.option(Option6(0), s.stepSync);
    r.option(Option6(1), s.stepAsync);
    r.option(Option2(0), s.stepAlways);
    r.option(Option2(1), s.stepByColumn);
    r.text(txtSelectSound(7), s.stepFile);
    r.list(Combo1, s.stepColumn);
    for (int i = 0; i < 3; ++i)
        r.text(txtSelectSound(8 + i), s.stepByFlag[size_t(i)]);
    r.option(Option7(0), s.preSync);
    r.option(Option7(1), s.preAsync);
    r.option(Option2(2), s.preAlways);
    r.option(Option2(3), s.preByFlag);
    r.text(txtSelectSound(3), s.preFile);
    for (int i = 0; i < 3; ++i)
        r.text(txtSelectSound(4 + i), s.preFlagFile[size_t(i)]);

    const PreviewSettings &v = m.preview;
    r.check(chkUseSeiriPrev, v.usePreview);
    r.text(txtSeiriPlgDir, v.pluginPath);
    r.option(Option4(0), v.dateEachPrint);
    r.option(Option4(1), v.dateAtRouteSetting);
    r.option(Option4(2), v.dateFixed);
    r.caption(Label10, v.fixedDate);

    // Its result is not used: an empty or invalid path leaves the lists alone.
    r.step([this] { SetPlgin(txtSeiriPlgDir->text()); });
    return r.ok() ? SettingsFailure::NoFailure : SettingsFailure::InvalidValue;
}

bool frmOption::acceptsText(const QString &text)
{
    if (host::fitsCp932(text))
        return true;
    m_boxes.show(this, Cp932Refusal, windowTitle(), host::MsgIcon::None, host::MsgButtons::Ok);
    return false;
}

void frmOption::keepToCp932(QLineEdit *field)
{
    // The last text the file can hold, to go back to when a typed or pasted
    // character cannot be kept.
    field->setProperty("cp932Text", field->text());
    connect(field, &QLineEdit::textChanged, this, [field](const QString &text) {
        if (host::fitsCp932(text))
            field->setProperty("cp932Text", text);
    });
    connect(field, &QLineEdit::textEdited, this, [this, field](const QString &text) {
        if (host::fitsCp932(text))
            return;
        const int cursor = field->cursorPosition();
        field->setText(field->property("cp932Text").toString());
        field->setCursorPosition(qMin(cursor, int(field->text().size())));
        acceptsText(text);
    });
}

} // namespace settings
