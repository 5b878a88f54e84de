#pragma once

// The control panel's keypad, pressed as the operator presses it:
// CommandButton1(0) to (9) the digits, (10) 系統 and (11) 区間; Command1(1),
// リセット, then sets the route keyed in.

#include "support/control.h"

#include <QPushButton>
#include <QString>
#include <QTest>

#include <functional>

namespace support {

// How a test clicks a button; by default in its middle.
using Clicker = std::function<void(QAbstractButton *)>;

inline void clickButton(QAbstractButton *b)
{
    QTest::mouseClick(b, Qt::LeftButton);
}

inline void pressKey(const QObject &panel, int key, const Clicker &click = clickButton)
{
    click(control<QPushButton>(panel, "CommandButton1", key));
}

// 系統, the route's digits, 区間, the section's digits.
inline void keyRoute(const QObject &panel, const QString &route, const QString &section,
                     const Clicker &click = clickButton)
{
    pressKey(panel, 10, click);
    for (QChar c : route)
        pressKey(panel, c.digitValue(), click);
    pressKey(panel, 11, click);
    for (QChar c : section)
        pressKey(panel, c.digitValue(), click);
}

// The route and section keyed in, then リセット.
inline void setRoute(const QObject &panel, const QString &route, const QString &section = QStringLiteral("1"),
                     const Clicker &click = clickButton)
{
    keyRoute(panel, route, section, click);
    click(control<QPushButton>(panel, "Command1", 1));
}

} // namespace support
