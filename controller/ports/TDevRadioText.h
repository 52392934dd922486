#pragma once

#include <QString>

// Text fields of the radio-port records: names of 16 UTF-16 units (at most
// 15 characters, then zeros) and MOTOROLA model numbers, two characters a
// host-order word with the first character in the high byte.
class TDevRadioText
{
public:
    enum : int { NameUnits = 16, NameChars = 15, ModelOffset = 8 };

    // The units at offset up to the first zero, at most NameUnits.
    static QString name(const quint8 *rec, int offset);
    // Clears the NameUnits units at offset, then the first NameChars units of text.
    static void setName(quint8 *rec, int offset, const QString &text);

    // chars characters of Latin-1 text packed into chars / 2 words at offset.
    static void setModel(quint8 *rec, int offset, const char *text, int chars);
    // The characters of count words at offset.
    static QByteArray model(const quint8 *rec, int offset, int words);
    // The fixed model number "M50RNF9AA2AN" at +8 of the NT records.
    static void setFixedModel(quint8 *rec);
};
