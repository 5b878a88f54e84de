// degitsheet OUT.png: draws fare cells and clock digits in every zero mode,
// shift, zero fill, face and lamp-test case into one PNG sheet.
// degitsheet --dialog OUT.png: the digit settings dialog of a fare cell.
#include "controls/kdegit.h"
#include "controls/kdegitem.h"
#include "host/digitdialog.h"
#include "host/fonts.h"

#include <QApplication>
#include <QGridLayout>
#include <QLabel>
#include <QTextStream>

#include <functional>

namespace {

using controls::K_DegitEm;
using controls::Value;

// Puts widgets into fixed states, grabs their window as an image and saves it, with exit status 0
// when the image was written and 1 when not. When --dialog is followed by a path, main shows just
// the dialog; otherwise it fills one parent widget with three blocks: a grid of values against
// zero modes, the Case rows drawn at two sizes by addEmRow, and the K_Degit rows added by a
// lambda. A Case pairs a caption with a function that configures a fresh cell, so a new row needs
// no more than a new list entry. Both paths show the window and process its events before the
// grab.
struct Case
{
    QString caption;
    // The generic lambdas stored here are called with a DegitControl, so a case can use what that
    // class declares and nothing specific to K_DegitEm.
    std::function<void(controls::DegitControl &)> set;
};

// The parent owns the label, so callers never delete it. AlignCenter places the text inside the
// label; the alignment given to addWidget places the label inside its grid cell.
QLabel *caption(const QString &text, QWidget *parent)
{
    auto *l = new QLabel(text, parent);
    l->setAlignment(Qt::AlignCenter);
    return l;
}

// One row: a caption, then the cell at board size (51 x 27) and three times as large.
void addEmRow(QGridLayout *grid, int row, const Case &c, QWidget *parent)
{
    grid->addWidget(caption(c.caption, parent), row, 0, Qt::AlignLeft);
    const QSize sizes[] = {{51, 27}, {153, 81}};
    int col = 1;
    for (QSize s : sizes) {
        auto *cell = new K_DegitEm(parent);
        // The fixed size keeps the grid from stretching the cell, and the cell already has its
        // final size when the case's function runs.
        cell->setFixedSize(s);
        cell->resize(s);
        // Set before the case's function, which therefore starts from Keta 3 and could still
        // change it.
        cell->setKeta(3);
        c.set(*cell);
        grid->addWidget(cell, row, col++, Qt::AlignLeft | Qt::AlignVCenter);
    }
}

// Quotes mark text, so the caption of Value("0") differs from that of Value(0), and the empty text
// and the single space remain visible as captions.
QString show(const Value &v)
{
    if (v.isText())
        return QLatin1Char('"') + v.text() + QLatin1Char('"');
    return v.toString();
}

} // namespace

int main(int argc, char *argv[])
{
    // Must exist before the first widget. It also takes the options that Qt itself knows out of
    // argc and argv, so the arguments are examined after it.
    QApplication app(argc, argv);
    // Done before any widget is made, so the substitutions are in place when text is first
    // measured or drawn.
    host::installFontSubstitutions();
    const bool dialogOnly = argc > 2 && QByteArray(argv[1]) == "--dialog";
    // The last argument is the output path in both modes: argv[1] for "OUT.png", argv[2] for
    // "--dialog OUT.png". Without arguments the sheet goes to degitsheet.png in the working
    // directory.
    const QString out = argc > 1 ? QString::fromLocal8Bit(argv[argc - 1]) : QStringLiteral("degitsheet.png");
    if (dialogOnly) {
        host::DigitSettingsDialog dialog(nullptr, 3, controls::digitPreviewFactory());
        dialog.setValues(2, 1, 2);
        // Unlike exec, show returns at once, so control reaches the grab; processEvents handles
        // what showing the dialog has queued.
        dialog.show();
        QApplication::processEvents();
        // save takes the image format from the suffix of the path and returns false if it can't
        // write there or has no writer for that format.
        if (!dialog.grab().save(out)) {
            QTextStream(stderr) << "cannot write " << out << '\n';
            return 1;
        }
        QTextStream(stdout) << "wrote " << out << '\n';
        return 0;
    }

    // Owns every box, label and cell added below. Declared after app, it is destroyed before it,
    // as a widget must be.
    QWidget sheet;
    sheet.setAutoFillBackground(true);
    // palette() hands out a copy, so the new colour has no effect until setPalette.
    QPalette pal = sheet.palette();
    pal.setColor(QPalette::Window, QColor(236, 236, 228));
    sheet.setPalette(pal);
    auto *top = new QGridLayout(&sheet);

    // Every value under every zero mode, at board size.
    auto *zeroBox = new QWidget(&sheet);
    auto *zeroGrid = new QGridLayout(zeroBox);
    // Numbers stand beside similar texts, such as 0, "0" and "00", and 1234 has four digits while
    // each cell gets Keta 3.
    const Value values[] = {Value(5),  Value(1234), Value(120),   Value(0),   Value(-1),
                            Value(""), Value(" "),  Value("abc"), Value("0"), Value("00")};
    // Column 0 holds the captions and row 0 the headings, so everything else is one further on:
    // 120, the third value, under mode 2 lands in row 3, column 3.
    for (int zm = 0; zm < 4; ++zm)
        zeroGrid->addWidget(caption(QStringLiteral("ZeroMode %1").arg(zm), zeroBox), 0, zm + 1);
    int r = 1;
    for (const Value &v : values) {
        zeroGrid->addWidget(caption(show(v), zeroBox), r, 0, Qt::AlignLeft);
        for (int zm = 0; zm < 4; ++zm) {
            auto *cell = new K_DegitEm(zeroBox);
            cell->setFixedSize(51, 27);
            cell->setKeta(3);
            // Settings come before the value, here and in the cases below, so the value arrives at
            // a cell that is already configured.
            cell->setZeroMode(controls::ZeroMode(zm));
            cell->setValue(v);
            zeroGrid->addWidget(cell, r, zm + 1, Qt::AlignCenter);
        }
        ++r;
    }
    top->addWidget(zeroBox, 0, 0, Qt::AlignTop);

    // Zero fill, shift, faces and the lamp test, at board size and enlarged.
    auto *rest = new QWidget(&sheet);
    auto *grid = new QGridLayout(rest);
    const QList<Case> cases = {
        {"5", [](auto &c) { c.setValue(5); }},
        {"5 FillZero 3",
         [](auto &c) {
             c.setFillZero(3);
             c.setValue(5);
         }},
        {"5 FillZero 2",
         [](auto &c) {
             c.setFillZero(2);
             c.setValue(5);
         }},
        {"5 Shift 1",
         [](auto &c) {
             c.setShift(1);
             c.setValue(5);
         }},
        {"5 Shift 1 FillZero 2",
         [](auto &c) {
             c.setShift(1);
             c.setFillZero(2);
             c.setValue(5);
         }},
        {"120 Shift 1",
         [](auto &c) {
             c.setShift(1);
             c.setValue(120);
         }},
        {"0 ZeroMode 1 FillZero 3",
         [](auto &c) {
             c.setZeroMode(controls::ZeroMode::ZeroShown);
             c.setFillZero(3);
             c.setValue(0);
         }},
        {"-5 FillZero 2",
         [](auto &c) {
             c.setFillZero(2);
             c.setValue(-5);
         }},
        {"12.5 FillZero 1",
         [](auto &c) {
             c.setFillZero(1);
             c.setValue(12.5);
         }},
        {"K_DegitA 190",
         [](auto &c) {
             c.setDegitStyle(controls::DegitStyle::FaceA);
             c.setValue(190);
         }},
        {"K_DegitB 190",
         [](auto &c) {
             c.setDegitStyle(controls::DegitStyle::FaceB);
             c.setValue(190);
         }},
        {"K_DegitC 190",
         [](auto &c) {
             c.setDegitStyle(controls::DegitStyle::FaceC);
             c.setValue(190);
         }},
        {"K_DegitC \"abc\"",
         [](auto &c) {
             c.setDegitStyle(controls::DegitStyle::FaceC);
             c.setValue("abc");
         }},
        {"ResetDegit(true)", [](auto &c) { c.ResetDegit(true); }},
        {"ResetDegit(true) Shift 1",
         [](auto &c) {
             c.setShift(1);
             c.ResetDegit(true);
         }},
        {"ResetDegit(false)",
         [](auto &c) {
             // The cell gets 230 first, so the row shows what ResetDegit(false) makes of a cell
             // with a value; the ResetDegit(true) rows set none.
             c.setValue(230);
             c.ResetDegit(false);
         }},
    };
    for (int i = 0; i < cases.size(); ++i)
        addEmRow(grid, i, cases[i], rest);
    top->addWidget(rest, 0, 1, Qt::AlignTop);

    // K_Degit: the clock groups, the colour preview and the four size classes.
    auto *clock = new QWidget(&sheet);
    auto *cgrid = new QGridLayout(clock);
    int cr = 0;
    // Captures cr by reference and advances it, so the order of the calls is the order of the
    // rows. Unlike addEmRow it sets neither size nor Keta: a row shows the control's own unless
    // its function changes them.
    auto addDegit = [&](const QString &text, const std::function<void(controls::K_Degit &)> &set) {
        cgrid->addWidget(caption(text, clock), cr, 0, Qt::AlignLeft);
        auto *d = new controls::K_Degit(clock);
        set(*d);
        cgrid->addWidget(d, cr, 1, Qt::AlignLeft | Qt::AlignVCenter);
        ++cr;
    };
    addDegit("K_Degit Keta 2, 9", [](auto &d) {
        d.setKeta(2);
        d.setValue(9);
    });
    addDegit("K_Degit Keta 2, 9 FillZero 2", [](auto &d) {
        d.setKeta(2);
        d.setFillZero(2);
        d.setValue(9);
    });
    addDegit("K_Degit \"123\"", [](auto &d) { d.setValue("123"); });
    for (int size = 0; size < 4; ++size)
        addDegit(QStringLiteral("K_Degit DegitSize %1, 1234").arg(size), [size](auto &d) {
            d.setDegitSize(qint16(size));
            d.setValue(1234);
        });
    addDegit("K_Degit ResetDegit(true) Shift 1", [](auto &d) {
        d.setShift(1);
        d.ResetDegit(true);
    });
    // Row 1, spanning both columns, so the block lies under the two boxes of row 0.
    top->addWidget(clock, 1, 0, 1, 2, Qt::AlignLeft);

    // grab renders the sheet at its current size, so the size is taken from the finished layout
    // first.
    sheet.adjustSize();
    sheet.show();
    QApplication::processEvents();
    if (!sheet.grab().save(out)) {
        QTextStream(stderr) << "cannot write " << out << '\n';
        return 1;
    }
    QTextStream(stdout) << "wrote " << out << '\n';
    return 0;
}
