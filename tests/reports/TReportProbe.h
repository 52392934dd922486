#pragma once

// Reading report windows and pages as a user sees them, and building their
// records from controller bytes.

#include <QByteArray>
#include <QGridLayout>
#include <QLabel>
#include <QProgressBar>
#include <QStringList>
#include <QTabWidget>
#include <QtEndian>

#include "controller/reports/WDevReportPage.h"
#include "controller/reports/WDevReportWindow.h"
#include "link/ByteOrder.h"
#include "link/TFifo.h"

namespace TReportProbe {

// Host-order (little-endian) 16-bit words, as the link writes record heads.
inline QByteArray words(std::initializer_list<quint16> ws)
{
    QByteArray b;
    for (quint16 w : ws) {
        char c[2];
        qToLittleEndian(w, c);
        b.append(c, 2);
    }
    return b;
}

// Controller bytes (wire order) as the link stores them in a record.
inline QByteArray fromWire(const QByteArray &wire)
{
    QByteArray b = wire;
    swapBytes16(b.constData(), b.data(), unsigned(b.size()));
    return b;
}

// A wire body whose every u32 holds its own body offset (big-endian).
inline QByteArray offsetBody(int size)
{
    QByteArray b(size, '\0');
    for (int o = 0; o + 4 <= size; o += 4)
        putBe32(reinterpret_cast<quint8 *>(b.data()) + o, quint32(o));
    return b;
}

inline void putWire32(QByteArray &wire, int offset, quint32 v)
{
    putBe32(reinterpret_cast<quint8 *>(wire.data()) + offset, v);
}

inline void putWire16(QByteArray &wire, int offset, quint16 v)
{
    putBe16(reinterpret_cast<quint8 *>(wire.data()) + offset, v);
}

inline QStringList captions(const WDevReportWindow *w)
{
    QStringList out;
    for (int i = 0; i < w->tabWidget()->count(); ++i)
        out << w->tabWidget()->tabText(i);
    return out;
}

inline WDevReportPage *page(const WDevReportWindow *w, const QString &caption)
{
    for (int i = 0; i < w->tabWidget()->count(); ++i)
        if (w->tabWidget()->tabText(i) == caption)
            return qobject_cast<WDevReportPage *>(w->tabWidget()->widget(i));
    return nullptr;
}

// The panels of a page, in the order they were built.
inline QList<QWidget *> panels(const QWidget *page)
{
    QList<QWidget *> out;
    if (!page)
        return out;
    for (QWidget *c : page->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly))
        if (qobject_cast<QGridLayout *>(c->layout()))
            out << c;
    return out;
}

inline QWidget *cell(const QWidget *page, int row, int col, int panel = 0)
{
    const QList<QWidget *> ps = panels(page);
    if (panel >= ps.size())
        return nullptr;
    auto *g = static_cast<QGridLayout *>(ps.at(panel)->layout());
    QLayoutItem *it = g->itemAtPosition(row, col);
    return it ? it->widget() : nullptr;
}

// The text of the label at (row, col) of a panel; "<none>" when none.
inline QString text(const QWidget *page, int row, int col = 1, int panel = 0)
{
    auto *l = qobject_cast<QLabel *>(cell(page, row, col, panel));
    return l ? l->text() : QStringLiteral("<none>");
}

inline int bar(const QWidget *page, int row, int col = 1, int panel = 0)
{
    auto *b = qobject_cast<QProgressBar *>(cell(page, row, col, panel));
    return b ? b->value() : -1;
}

// Every value label of a page (column >= 1), to compare before and after.
inline QStringList allValues(const QWidget *page)
{
    QStringList out;
    for (QWidget *p : panels(page)) {
        auto *g = static_cast<QGridLayout *>(p->layout());
        for (int r = 0; r < g->rowCount(); ++r)
            for (int c = 1; c < g->columnCount(); ++c) {
                QLayoutItem *it = g->itemAtPosition(r, c);
                if (!it || !it->widget())
                    continue;
                if (auto *l = qobject_cast<QLabel *>(it->widget()))
                    out << l->text();
                else if (auto *b = qobject_cast<QProgressBar *>(it->widget()))
                    out << QString::number(b->value());
            }
    }
    return out;
}

// Puts records into a running FIFO without waking the window, then wakes
// it once: one drain of everything that waits.
inline void putQuiet(TFifo &fifo, const QList<QByteArray> &records)
{
    const QSignalBlocker block(&fifo);
    for (const QByteArray &r : records)
        fifo.Put(r.constData(), quint16(r.size()));
}

} // namespace TReportProbe
