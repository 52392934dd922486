#pragma once

#include <QByteArray>
#include <QSettings>
#include <QtGlobal>

// Byte-level access to channel records for the network window tests.
namespace TNetRec {

inline int word(const QByteArray &r, int off)
{
    return quint8(r.at(off)) | (quint8(r.at(off + 1)) << 8);
}

inline void setWord(QByteArray &r, int off, int v)
{
    r[off] = char(v & 0xFF);
    r[off + 1] = char((v >> 8) & 0xFF);
}

// An IPv4 address: the high word first.
inline quint32 addr(const QByteArray &r, int off)
{
    return (quint32(word(r, off)) << 16) | quint32(word(r, off + 2));
}

inline void setAddr(QByteArray &r, int off, quint32 v)
{
    setWord(r, off, int(v >> 16));
    setWord(r, off + 2, int(v & 0xFFFF));
}

inline quint8 *bytes(QByteArray &r)
{
    return reinterpret_cast<quint8 *>(r.data());
}

// Offsets at which a and b differ.
inline QList<int> diff(const QByteArray &a, const QByteArray &b)
{
    QList<int> out;
    for (int i = 0; i < qMin(a.size(), b.size()); ++i)
        if (a.at(i) != b.at(i))
            out.append(i);
    return out;
}

inline void clearSettings()
{
    QSettings(QStringLiteral("OOO ZAR VELT"), QStringLiteral("Zaviraru ZO-516R")).clear();
}

} // namespace TNetRec
