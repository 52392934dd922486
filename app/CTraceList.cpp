/*
 * Collects posted lines and shows them newest first in a list view. postLine() only queues; a zero
 * timer or a full queue triggers flush(), which moves the queue into the model, so a burst costs
 * one insertion. addLines() and insertAtCursor() flush first to keep the order of arrival, and
 * cursorRow tells where the next inserted line goes.
 */
#include "app/CTraceList.h"

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QStyledItemDelegate>
#include <algorithm>

namespace {
// Rows of one height, as wide as the longest line held: the width of one
// row stands for all (uniform item sizes), so no line is cut short.
class TLineDelegate : public QStyledItemDelegate
{
public:
    TLineDelegate(const TTraceLines &lines, QObject *parent) : QStyledItemDelegate(parent), lines(lines) {}
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        QSize s = QStyledItemDelegate::sizeHint(option, index);
        const QString text = index.data().toString();
        // What the style adds around the text: a 106 pixel hint for a 100 pixel text leaves 6, so
        // a longest line of 300 gives 306.
        const int extra = s.width() - option.fontMetrics.horizontalAdvance(text);
        s.setWidth(option.fontMetrics.horizontalAdvance(lines.longest()) + qMax(0, extra));
        return s;
    }

private:
    const TTraceLines &lines;
};
}

CTraceList::CTraceList(QWidget *parent) : QListView(parent), lines(this)
{
    setModel(&lines);
    setItemDelegate(new TLineDelegate(lines, this));
    setUniformItemSizes(true);
    setTextElideMode(Qt::ElideNone);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    flushTimer.setSingleShot(true);
    flushTimer.setInterval(0);
    connect(&flushTimer, &QTimer::timeout, this, &CTraceList::flush);
}

void CTraceList::addLines(const QStringList &more)
{
    flush();
    if (more.isEmpty())
        return;
    lines.prepend(more);
    cursorRow = 1;
}

void CTraceList::postLine(const QString &line)
{
    pending.append(line);
    // Far more than a view holds in one turn: show the oldest, keep the rest.
    if (pending.size() >= TTraceLines::MaxLines)
        flush();
    else if (!flushTimer.isActive())
        flushTimer.start();
}

void CTraceList::flush()
{
    flushTimer.stop();
    if (pending.isEmpty())
        return;
    // The queue is emptied before the model is changed, so a line posted meanwhile starts a new
    // batch.
    const QStringList batch = pending;
    pending.clear();
    lines.prepend(batch);
    cursorRow = 1;
}

void CTraceList::insertAtCursor(const QString &line)
{
    flush();
    // After a flush cursorRow is 1, so successive inserts land in rows 1, 2, 3 below the top line;
    // on a cleared list they start at row 0.
    const int row = qMin(cursorRow, lines.rowCount());
    lines.insert(row, line);
    cursorRow = qMin(row + 1, lines.rowCount());
}

void CTraceList::clear()
{
    flushTimer.stop();
    pending.clear();
    lines.clear();
    cursorRow = 0;
}

QString CTraceList::toPlainText() const
{
    QString text;
    // A const method cannot flush, so the queue is read backwards ahead of the rows, newest line
    // first.
    for (int i = pending.size() - 1; i >= 0; --i)
        text += pending.at(i) + QLatin1Char('\n');
    for (int row = 0; row < lines.rowCount(); ++row)
        text += lines.line(row) + QLatin1Char('\n');
    return text;
}

void CTraceList::keyPressEvent(QKeyEvent *e)
{
    if (!e->matches(QKeySequence::Copy)) {
        QListView::keyPressEvent(e);
        return;
    }
    QModelIndexList picked = selectionModel()->selectedRows();
    // The selection model promises no row order; sorting copies the lines from top to bottom.
    std::sort(picked.begin(), picked.end());
    QStringList text;
    for (const QModelIndex &i : picked)
        text << lines.line(i.row());
    if (!text.isEmpty())
        QApplication::clipboard()->setText(text.join(QLatin1Char('\n')) + QLatin1Char('\n'));
}
