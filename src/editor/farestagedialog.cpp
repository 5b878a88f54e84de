/*
 * Asks for a range of data columns, the fares for the first stops ridden and the amount each
 * further stop adds. choice() turns the fields into values, and accept() uses it as the test for
 * closing, so OK closes the dialog only with a usable choice. The dialog just collects values and
 * changes no table.
 */
#include "farestagedialog.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace editor {

FareStageDialog::FareStageDialog(int firstColumn, int lastColumn, QWidget *parent)
    : QDialog(parent), m_first(new QSpinBox(this)), m_last(new QSpinBox(this)), m_fares(new QLineEdit(this)),
      m_step(new QSpinBox(this)), m_error(new QLabel(this))
{
    setWindowTitle(QStringLiteral("運賃段階で埋める"));
    // The range has to come before setValue below: a spin box starts with 0 to 99 and clamps what
    // it is given, so column 120 would turn into 99.
    for (QSpinBox *s : {m_first, m_last})
        s->setRange(1, route::DataColumns);
    m_first->setObjectName(QStringLiteral("firstColumn"));
    m_last->setObjectName(QStringLiteral("lastColumn"));
    m_first->setValue(firstColumn);
    m_last->setValue(lastColumn);
    m_fares->setObjectName(QStringLiteral("stageFares"));
    m_fares->setPlaceholderText(QStringLiteral("例: 170 170 190"));
    m_step->setObjectName(QStringLiteral("stageStep"));
    // The limits are those of a signed 16-bit fare. A negative step makes fares fall with
    // distance.
    m_step->setRange(-32768, 32767);
    m_step->setSuffix(QStringLiteral(" 円"));

    auto *columns = new QHBoxLayout;
    columns->addWidget(m_first);
    columns->addWidget(new QLabel(QStringLiteral("～"), this));
    columns->addWidget(m_last);
    columns->addStretch();

    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("データ列:"), columns);
    form->addRow(QStringLiteral("1区間, 2区間, …の運賃:"), m_fares);
    form->addRow(QStringLiteral("それ以降1区間ごとの加算:"), m_step);

    auto *note = new QLabel(QStringLiteral("整理券番号Nの列は、整理券番号Nの停留所で乗った人の運賃です。"
                                           "その停留所までは0、そこから乗った区間の数で運賃が決まります。"),
                            this);
    note->setWordWrap(true);
    m_error->setObjectName(QStringLiteral("stageError"));
    m_error->setStyleSheet(QStringLiteral("color: #c00000"));
    m_error->hide();

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("OK"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("キャンセル"));
    // This reaches the accept() below, which can keep the dialog open.
    connect(buttons, &QDialogButtonBox::accepted, this, &FareStageDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &FareStageDialog::reject);

    auto *v = new QVBoxLayout(this);
    v->addLayout(form);
    v->addWidget(note);
    v->addWidget(m_error);
    v->addWidget(buttons);
    // The fares are what the operator comes to type; the columns come from the selection.
    m_fares->setFocus();
}

std::optional<FareStageDialog::Choice> FareStageDialog::choice() const
{
    // A list that parses but holds no fare counts as no choice too, so a blank field cannot pass.
    const std::optional<QList<int>> fares = parseFareList(m_fares->text());
    if (!fares || fares->isEmpty())
        return std::nullopt;
    // The two ends may be entered in either order: 9 and 3 give columns 3 to 9.
    const int a = m_first->value(), b = m_last->value();
    return Choice{std::min(a, b), std::max(a, b), {*fares, m_step->value()}};
}

void FareStageDialog::accept()
{
    // Returning before QDialog::accept() keeps the dialog open with the entries as typed, so the
    // operator can correct the list.
    if (!choice()) {
        m_error->setText(QStringLiteral("運賃は-32768～32767の数値を空白かコンマで区切って入力してください。"));
        m_error->show();
        m_fares->setFocus();
        return;
    }
    QDialog::accept();
}

} // namespace editor
