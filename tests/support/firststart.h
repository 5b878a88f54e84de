/*
 * Supplies the expected start of a settings file as a constant, so that a test can compare written
 * bytes with it. The function is inline, so several test sources can include it without clashing
 * at link time.
 */
#pragma once

#include <QByteArray>

// Blocks 1 to 4 of the settings file, the 98 bytes that the exit writes
// when no file was read at start-up.
inline QByteArray firstStartHead()
{
    // The adjacent literals join into one string of 196 hex digits, two to a byte, which gives the
    // 98 bytes. fromHex() skips characters that are not hex digits instead of failing.
    return QByteArray::fromHex("00000000"
                               "0100"
                               "00800000"
                               "00c00000"
                               "00c00000"
                               "0000"
                               "0000"
                               "ffff"
                               "0000"
                               "ffff"
                               "0000"
                               "ffff"
                               "0000"
                               "ffff"
                               "0000"
                               "0000"
                               "0000"
                               "0000"
                               "80808000"
                               "96969600"
                               "f8d27200"
                               "0000000000000000000000000000000000000000"
                               "80808000"
                               "ffff0000"
                               "ffff"
                               "0000"
                               "ffff"
                               "ffff0000"
                               "ffff"
                               "0000");
}
