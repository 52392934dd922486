#pragma once

#include <QString>

class QLineEdit;

// Hexadecimal register fields: a value shown in upper-case digits,
// zero-padded to the field's width; typed text read back from its last
// character (least significant digit) to its first, lower case accepted,
// blanks dropped, an empty field reading 0.
class TRegHex
{
public:
    static QString show(quint16 v, int digits);
    static quint16 read(const QString &text);

    // A field of `digits` hexadecimal digits (mask "HHHH; " or "HH; "),
    // 40 pixels wide, left-aligned, starting with zeros.
    static QLineEdit *field(const QString &name, int digits);
};
