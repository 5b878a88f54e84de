#pragma once

#include "cells.h"

#include <QDialog>

#include <optional>

class QLabel;
class QLineEdit;
class QSpinBox;

namespace editor {

// 運賃段階で埋める: which data columns, the fare for 1, 2, … stops ridden, and
// what each further stop adds.
class FareStageDialog : public QDialog
{
    Q_OBJECT

public:
    FareStageDialog(int firstColumn, int lastColumn, QWidget *parent = nullptr);

    struct Choice
    {
        int firstColumn = 1;
        int lastColumn = route::FareCellCount;
        FareStages stages;
    };
    // What the fields say; none when the fare list is not numbers.
    std::optional<Choice> choice() const;

    void accept() override;

private:
    QSpinBox *m_first;
    QSpinBox *m_last;
    QLineEdit *m_fares;
    QSpinBox *m_step;
    QLabel *m_error;
};

} // namespace editor
