#include "ui/CTraceList.h"

#include <QApplication>
#include <QClipboard>
#include <QCache>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QGlyphRun>
#include <QPainter>
#include <QRawFont>
#include <QStaticText>
#include <QStyledItemDelegate>
#include <algorithm>
#include <iterator>
#include <memory>
#include <utility>

namespace {
// Rows of one height, as wide as the widest line held: the width of one
// row stands for all (uniform item sizes), so no line is cut short. A row
// draws only the part of its line that reaches into sight, shaped once and
// kept while the row is on the screen (lines of a busy trace only move down).
class TLineDelegate : public QStyledItemDelegate
{
public:
    TLineDelegate(TTraceLines &lines, QAbstractItemView *view)
        : QStyledItemDelegate(view), lines(lines), view(view), shaped(MaxShaped)
    {
    }
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        QSize s = QStyledItemDelegate::sizeHint(option, QModelIndex());
        const QFontMetrics &fm = option.fontMetrics;
        if (widestText != lines.widestLine() || widestFont != option.font) {
            widestText = lines.widestLine();
            widestFont = option.font;
            widestPx = fm.horizontalAdvance(widestText);
        }
        s.setWidth(widestPx + 2 * fm.horizontalAdvance(QLatin1Char(' ')));
        s.setHeight(qMax(s.height(), fm.height()));
        Q_UNUSED(index);
        return s;
    }
    void paint(QPainter *p, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        // The model gives nothing but the text, drawn below; the style draws
        // what marks a row (selection, focus, hover), and most rows have none.
        QStyleOptionViewItem o(option);
        o.index = index;
        o.features |= QStyleOptionViewItem::HasDisplay;
        const QByteArray src = lines.raw(index.row());
        QStyle *style = o.widget ? o.widget->style() : QApplication::style();
        if (o.state & (QStyle::State_Selected | QStyle::State_HasFocus | QStyle::State_MouseOver))
            style->drawControl(QStyle::CE_ItemViewItem, &o, p, o.widget);
        const QRect r = style->subElementRect(QStyle::SE_ItemViewItemText, &o, o.widget);
        // Only the characters that reach into sight are shaped and drawn.
        const int reach = view->viewport()->width() - r.left();
        if (reach <= 0)
            return;
        const int chars = lines.charsReaching(index.row(), reach);
        const quintptr key = quintptr(src.constData());
        Shaped *cached = shaped.object(key);
        if (!cached || cached->chars < chars || cached->font != o.font) {
            cached = new Shaped{src, chars, o.font, {}, {}};
            if (!glyphsOf(src.left(chars), o.font, cached->run)) {
                cached->text.setText(QString::fromUtf8(src.left(chars * 4)).left(chars));
                cached->text.setTextFormat(Qt::PlainText);
                cached->text.prepare(QTransform(), o.font);
            }
            shaped.insert(key, cached);
        }
        p->save();
        p->setFont(o.font);
        p->setPen(o.palette.color(o.state & QStyle::State_Selected ? QPalette::HighlightedText : QPalette::Text));
        const int y = r.top() + (r.height() - o.fontMetrics.height()) / 2;
        if (cached->run.isEmpty())
            p->drawStaticText(QPoint(r.left() + 1, y), cached->text);
        else
            p->drawGlyphRun(QPointF(r.left() + 1, y + o.fontMetrics.ascent()), cached->run);
        p->restore();
    }

private:
    enum : int { MaxShaped = 400 };
    // Holds the line's bytes, so no other line can come at the same address.
    struct Shaped
    {
        QByteArray src;
        int chars;
        QFont font;
        QGlyphRun run;     // a line of printable ASCII
        QStaticText text;  // any other line
    };

    // A line of printable ASCII as glyphs of the font's own face, kerned
    // but not shaped: trace lines need no shaping, and shaping every new
    // line is most of a busy view's cost. False for any other line.
    bool glyphsOf(const QByteArray &ascii, const QFont &font, QGlyphRun &run) const
    {
        if (!tableMade || font != glyphFont) {
            tableMade = true;
            glyphFont = font;
            raw = QRawFont::fromFont(font);
            QString printable;
            for (int c = FirstPrintable; c < Ascii; ++c)
                printable += QLatin1Char(char(c));
            const QVector<quint32> found = raw.isValid() ? raw.glyphIndexesForString(printable) : QVector<quint32>();
            std::fill(std::begin(glyphOf), std::end(glyphOf), 0);
            for (int i = 0; i < found.size() && i < Ascii - FirstPrintable; ++i)
                glyphOf[FirstPrintable + i] = found.at(i);
        }
        QVector<quint32> glyphs(ascii.size());
        for (int i = 0; i < ascii.size(); ++i) {
            const uchar c = uchar(ascii.at(i));
            if (c >= Ascii || glyphOf[c] == 0)
                return false;
            glyphs[i] = glyphOf[c];
        }
        QVector<QPointF> at(glyphs.size());
        if (!raw.advancesForGlyphIndexes(glyphs.constData(), at.data(), glyphs.size(), QRawFont::KernedAdvances))
            return false;
        QPointF x;
        for (QPointF &a : at)
            x += std::exchange(a, x);
        run.setRawFont(raw);
        run.setGlyphIndexes(glyphs);
        run.setPositions(at);
        return true;
    }
    TTraceLines &lines;
    QAbstractItemView *view;
    mutable QCache<quintptr, Shaped> shaped;
    enum : int { FirstPrintable = 32, Ascii = 128 };
    mutable bool tableMade = false;
    mutable QFont glyphFont;
    mutable QRawFont raw;
    mutable quint32 glyphOf[Ascii] = {};
    mutable QString widestText;
    mutable QFont widestFont;
    mutable int widestPx = 0;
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
    lines.setFont(font());
    flushTimer.setSingleShot(true);
    connect(&flushTimer, &QTimer::timeout, this, &CTraceList::flushDue);
    clock = [steady = std::make_shared<QElapsedTimer>()] {
        if (!steady->isValid())
            steady->start();
        return steady->elapsed();
    };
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
    if (pending.size() >= TTraceLines::MaxLines) {
        flush();
        return;
    }
    // The block is due FlushMs after its first line, not after its last:
    // the timer is started once for it, and later lines leave it running.
    if (pending.size() == 1) {
        dueAt = clock() + FlushMs;
        armFlush();
    }
}

void CTraceList::armFlush()
{
    armedAt = clock();
    flushTimer.start(int(qBound<qint64>(0, dueAt - armedAt, FlushMs)));
}

void CTraceList::flushDue()
{
    if (!pending.isEmpty() && clock() < dueAt)
        armFlush();
    else
        flush();
}

void CTraceList::flush()
{
    flushTimer.stop();
    if (pending.isEmpty())
        return;
    const QStringList batch = pending;
    pending.clear();
    lines.prepend(batch);
    cursorRow = 1;
}

void CTraceList::insertAtCursor(const QString &line)
{
    flush();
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
    int left = TTraceLines::MaxLines;
    for (int i = pending.size() - 1; i >= 0 && left > 0; --i, --left)
        text += pending.at(i) + QLatin1Char('\n');
    for (int row = 0; row < lines.rowCount() && left > 0; ++row, --left)
        text += lines.line(row) + QLatin1Char('\n');
    return text;
}

void CTraceList::changeEvent(QEvent *e)
{
    if (e->type() == QEvent::FontChange)
        lines.setFont(font());
    QListView::changeEvent(e);
}

void CTraceList::keyPressEvent(QKeyEvent *e)
{
    if (!e->matches(QKeySequence::Copy)) {
        QListView::keyPressEvent(e);
        return;
    }
    QModelIndexList picked = selectionModel()->selectedRows();
    std::sort(picked.begin(), picked.end());
    QStringList text;
    for (const QModelIndex &i : picked)
        text << lines.line(i.row());
    if (!text.isEmpty())
        QApplication::clipboard()->setText(text.join(QLatin1Char('\n')) + QLatin1Char('\n'));
}
