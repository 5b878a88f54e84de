#pragma once

#include "settingsfile/mdliniioex.h"

#include <QString>

// A settings file as readable text, one field a line: its name as `in4 dump`
// shows it, a blank, and the value: a whole number (decimal, or 0x… for a
// colour 0x00BBGGRR) or a text in double quotes, with \\, \", \n, \r and
// \xHH escapes so that every stored byte comes back. "#" starts a comment
// outside a text. Every field appears once, in any order. The shipped demo
// settings are made from such a text.
namespace settings {

struct SettingsText
{
    SettingsImage image;
    QString error; // empty when the text was whole: "line N: …" or the first field it lacks
};

SettingsText settingsFromText(const QString &text);

// Every field of the image, one "NAME VALUE" line each, in file order.
QString settingsToText(const SettingsImage &image);

} // namespace settings
