/*
 * Writes one grey into three text roles of the Disabled group, leaving the other groups untouched.
 */
#include "palette.h"

namespace host {

void dimDisabledText(QPalette &palette)
{
    const QColor grayText(0x80, 0x80, 0x80);
    for (QPalette::ColorRole role : {QPalette::ButtonText, QPalette::WindowText, QPalette::Text})
        palette.setColor(QPalette::Disabled, role, grayText);
}

} // namespace host
