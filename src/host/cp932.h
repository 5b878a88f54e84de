#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>

// Text as the Windows ANSI code page 932 (Shift_JIS) sees it: files, the
// media system and the byte-wise helpers count a full-width character as two
// bytes.
namespace host {

// Bytes that cannot be decoded become U+FFFD, one per offending byte, so a
// piece that cuts a double-byte character in half still shows something.
QString fromCp932(QByteArrayView bytes);
// The same into `out`, reusing its storage.
void fromCp932(QByteArrayView bytes, QString &out);

// Characters that code page 932 cannot hold become '?', as Windows does.
QByteArray toCp932(const QString &text);

// True when the text survives the trip through code page 932 exactly: every
// character has a form of its own there, not a look-alike (¥ U+00A5 would be
// written as the backslash byte and read back as a backslash).
bool fitsCp932(const QString &text);

// The characters of the text, each once in order of appearance, that do not
// survive the trip through code page 932.
QList<char32_t> cp932Changes(const QString &text);

// The number of bytes of the text in code page 932.
int LenB_ASCII(const QString &text);

// The text made of `count` bytes of the code page 932 form of `text`,
// starting at the 1-based byte position `pos`: empty past the end, the
// remaining bytes when fewer are left.
QString MidB_ASCII(const QString &text, int pos, int count);

// The same cut on bytes already in code page 932.
QByteArray midB(const QByteArray &bytes, int pos, int count);

} // namespace host
