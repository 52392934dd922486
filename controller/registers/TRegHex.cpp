/*
 * Converts register values to and from the text of masked hexadecimal input fields.
 */
#include "controller/registers/TRegHex.h"

#include <QLineEdit>

namespace {
const int FieldW = 40;
} // namespace

QString TRegHex::show(quint16 v, int digits)
{
    return QString::number(v, 16).toUpper().rightJustified(digits, QLatin1Char('0'));
}

quint16 TRegHex::read(const QString &text)
{
    quint32 v = 0;
    quint32 weight = 1;
    // The weight passes 0xFFFF after four digits, so digits further left are ignored and v cannot
    // overflow.
    for (int i = text.size() - 1; i >= 0 && weight <= 0xFFFF; --i) {
        const ushort c = text.at(i).unicode();
        if (c == ' ')
            continue;
        // For letters the low four bits suffice: 'A' is 65 - 55 = 10, and 'a' is 97 - 55 = 42,
        // whose low nibble is 10 too.
        const quint32 digit = c >= '0' && c <= '9' ? quint32(c - '0') : quint32(c - 55) & 0x0F;
        v += digit * weight;
        weight <<= 4;
    }
    return quint16(v);
}

QLineEdit *TRegHex::field(const QString &name, int digits)
{
    auto *e = new QLineEdit;
    e->setObjectName(name);
    e->setFixedWidth(FieldW);
    e->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    e->setInputMask(QString(digits, QLatin1Char('H')) + QStringLiteral("; "));
    e->setText(QString(digits, QLatin1Char('0')));
    return e;
}
