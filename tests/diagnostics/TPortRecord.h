#pragma once

// The port report record as the link puts it into the port's FIFO, and a
// reader of the port pages: rows found by their caption.

#include <QByteArray>
#include <QGridLayout>
#include <QLabel>
#include <QGraphicsEllipseItem>
#include <QProgressBar>
#include <cstring>
#include <utility>

#include "terminal/panels/TGraphicsLed.h"

class TPortRecord
{
public:
    enum : int { Size = 544 };

    TPortRecord(bool nt, quint16 mode) : bytes(Size, '\0')
    {
        u16(0, nt ? 0x0401 : 0x0400);
        u16(28, mode);
    }

    TPortRecord &u16(int at, quint16 v)
    {
        std::memcpy(bytes.data() + at, &v, 2);
        return *this;
    }
    // A 32-bit value: two host-order words, high word first.
    TPortRecord &u32(int at, quint32 v) { return u16(at, quint16(v >> 16)).u16(at + 2, quint16(v)); }

    const quint8 *data() const { return reinterpret_cast<const quint8 *>(bytes.constData()); }
    // From word 28 on, as the controller sends it (big-endian words).
    QByteArray wire() const
    {
        QByteArray w = bytes.mid(28);
        for (int i = 0; i + 1 < w.size(); i += 2)
            std::swap(w.data()[i], w.data()[i + 1]);
        return w;
    }

    QByteArray bytes;
};

namespace TPortPage {

// The label holding exactly caption, anywhere on the page.
inline QLabel *captionLabel(QWidget *page, const QString &caption)
{
    for (QLabel *l : page->findChildren<QLabel *>())
        if (l->text() == caption)
            return l;
    return nullptr;
}

// The widget in column col of caption's row.
inline QWidget *value(QWidget *page, const QString &caption, int col = 1)
{
    QLabel *l = captionLabel(page, caption);
    if (!l || !l->parentWidget())
        return nullptr;
    auto *g = qobject_cast<QGridLayout *>(l->parentWidget()->layout());
    if (!g)
        return nullptr;
    int row, column, rs, cs;
    g->getItemPosition(g->indexOf(l), &row, &column, &rs, &cs);
    QLayoutItem *item = g->itemAtPosition(row, col);
    return item ? item->widget() : nullptr;
}

// The grid row of caption, -1 when absent.
inline int rowOf(QWidget *page, const QString &caption)
{
    QLabel *l = captionLabel(page, caption);
    auto *g = l && l->parentWidget() ? qobject_cast<QGridLayout *>(l->parentWidget()->layout()) : nullptr;
    if (!g)
        return -1;
    int row, column, rs, cs;
    g->getItemPosition(g->indexOf(l), &row, &column, &rs, &cs);
    return row;
}

inline QString text(QWidget *page, const QString &caption, int col = 1)
{
    auto *l = qobject_cast<QLabel *>(value(page, caption, col));
    return l ? l->text() : QStringLiteral("<none>");
}

// Lit LEDs as a string of 0 and 1, LED 1 first.
inline QString leds(QWidget *page, const QString &caption, int col = 1)
{
    auto *row = qobject_cast<TGraphicsLed *>(value(page, caption, col));
    if (!row)
        return QStringLiteral("<none>");
    QString s;
    for (QGraphicsEllipseItem *e : row->leds())
        s += e->brush().color() == QColor(0, 255, 0) ? QLatin1Char('1') : QLatin1Char('0');
    return s;
}

inline int bar(QWidget *page, const QString &caption, int col = 1)
{
    auto *b = qobject_cast<QProgressBar *>(value(page, caption, col));
    return b ? b->value() : -100;
}

// Rows of all grids of the page that hold a caption.
inline int rows(QWidget *page)
{
    int n = 0;
    for (QLabel *l : page->findChildren<QLabel *>()) {
        auto *g = l->parentWidget() ? qobject_cast<QGridLayout *>(l->parentWidget()->layout()) : nullptr;
        if (!g || g->indexOf(l) < 0)
            continue;
        int row, column, rs, cs;
        g->getItemPosition(g->indexOf(l), &row, &column, &rs, &cs);
        if (column == 0)
            ++n;
    }
    return n;
}

} // namespace TPortPage
