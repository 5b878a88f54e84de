// Shows a few stop-name strips on a dark panel, for looking at the dots by
// eye (not a test): 次は with a small は, a long name scrolling, a Mincho
// name and a bold Gothic one.
#include "controls/chimeictl.h"
#include "host/fonts.h"

#include <QApplication>
#include <QLabel>
#include <QVBoxLayout>
#include <QWidget>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    host::installFontSubstitutions();

    QWidget window;
    window.setStyleSheet(QStringLiteral("background: #303030; color: white;"));
    auto *column = new QVBoxLayout(&window);
    auto add = [&](const QString &caption) {
        column->addWidget(new QLabel(caption));
        auto *strip = new controls::ChimeiCtl_C2;
        strip->setFixedSize(strip->sizeHint());
        strip->setForeColor(QColor(0xff, 0xc0, 0x80));
        column->addWidget(strip);
        return strip;
    };

    auto *next = add(QStringLiteral("TsugiwaMode 1"));
    next->setTsugiwaMode(controls::TsugiwaMode::SmallHa);
    next->SetChimei(QStringLiteral("市役所前"));

    auto *same = add(QStringLiteral("TsugiwaMode 2, Mincho prefix"));
    same->setTsugiwaMode(controls::TsugiwaMode::LargeHa);
    same->setTsugiwaFontMode(controls::TsugiwaFontMode::AllMincho);
    same->SetChimei(QStringLiteral("中央駅"));

    auto *longName = add(QStringLiteral("scrolling, Speed 20, wait 300 ms"));
    longName->setSpeed(20);
    longName->setScrollStartWait(300);
    longName->SetChimei(QStringLiteral("県立総合医療センター・美術館入口"));

    auto *mincho = add(QStringLiteral("FontMode 1 (Mincho)"));
    mincho->setFontMode(controls::FontMode::Mincho);
    mincho->SetChimei(QStringLiteral("旭町三丁目"));

    auto *bold = add(QStringLiteral("FontMode 4, FontBold, ASCII"));
    bold->setFontMode(controls::FontMode::AlphanumericGothic);
    bold->setFontBold(true);
    bold->SetChimei(QStringLiteral("ＪＲ東口ﾊﾞｽ停"));

    window.show();
    return app.exec();
}
