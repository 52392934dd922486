/*
 * Converts record text in two forms: names hold one UTF-16 unit per word and end at a zero, while
 * models pack two characters per word with no terminator.
 */
#include "controller/ports/TDevRadioText.h"

#include "controller/ports/WDevRadioPage.h"

QString TDevRadioText::name(const quint8 *rec, int offset)
{
    QString s;
    for (int i = 0; i < NameUnits; ++i) {
        const quint16 u = WDevRadioPage::word(rec, offset + 2 * i);
        if (u == 0)
            break;
        s.append(QChar(u));
    }
    return s;
}

void TDevRadioText::setName(quint8 *rec, int offset, const QString &text)
{
    const int n = qMin(text.size(), int(NameChars));
    // Writes every unit, so zeros replace what remains of a longer earlier name.
    for (int i = 0; i < NameUnits; ++i)
        WDevRadioPage::setWord(rec, offset + 2 * i, i < n ? text.at(i).unicode() : 0);
}

void TDevRadioText::setModel(quint8 *rec, int offset, const char *text, int chars)
{
    // The first character goes in the high byte: M5 becomes 4D35. An odd last character is not
    // written.
    for (int i = 0; i + 1 < chars; i += 2)
        WDevRadioPage::setWord(rec, offset + i, quint16((quint8(text[i]) << 8) | quint8(text[i + 1])));
}

QByteArray TDevRadioText::model(const quint8 *rec, int offset, int words)
{
    QByteArray out;
    for (int i = 0; i < words; ++i) {
        const quint16 w = WDevRadioPage::word(rec, offset + 2 * i);
        out.append(char(w >> 8));
        out.append(char(w & 0xFF));
    }
    return out;
}

void TDevRadioText::setFixedModel(quint8 *rec)
{
    setModel(rec, ModelOffset, "M50RNF9AA2AN", 12);
}
