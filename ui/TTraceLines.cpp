/*
 * Keeps trace lines as a list model with row 0 newest. Both prepend() and insert() first trim the
 * bottom through dropOldest(), then store UTF-8 and pass the text to noteWidth(). Widths are sums
 * of cached character advances, which setFont() must reset because they belong to one font.
 */
#include "ui/TTraceLines.h"

#include <algorithm>
#include <iterator>

TTraceLines::TTraceLines(QObject *parent) : QAbstractListModel(parent)
{
    // Needed before any measuring: asciiPx has no initial values until this fills it.
    setFont(QFont());
}

int TTraceLines::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : rows.size();
}

QVariant TTraceLines::data(const QModelIndex &index, int role) const
{
    if (role != Qt::DisplayRole || index.parent().isValid() || index.row() < 0 || index.row() >= rows.size())
        return QVariant();
    return line(index.row());
}

void TTraceLines::dropOldest(int n)
{
    // With 9998 rows and 5 coming, excess is 3 and rows 9995 to 9997 go.
    const int excess = rows.size() + n - MaxLines;
    if (excess <= 0 || rows.isEmpty())
        return;
    const int first = qMax(0, rows.size() - excess);
    beginRemoveRows(QModelIndex(), first, rows.size() - 1);
    rows.erase(rows.begin() + first, rows.end());
    endRemoveRows();
}

void TTraceLines::setFont(const QFont &font)
{
    metrics = QFontMetricsF(font);
    // Negative means not measured yet; advance() fills an entry on first use.
    std::fill(std::begin(asciiPx), std::end(asciiPx), qreal(-1));
    otherPx.clear();
    widest.clear();
    widestPx = 0;
    for (const QByteArray &r : rows)
        noteWidth(QString::fromUtf8(r));
}

qreal TTraceLines::advance(QChar c)
{
    const ushort u = c.unicode();
    if (u < Ascii) {
        qreal &a = asciiPx[u];
        if (a < 0)
            a = metrics.horizontalAdvance(c);
        return a;
    }
    auto it = otherPx.find(u);
    if (it == otherPx.end())
        it = otherPx.insert(u, metrics.horizontalAdvance(c));
    return *it;
}

qreal TTraceLines::widthOf(const QString &line)
{
    qreal px = 0;
    for (const QChar c : line)
        px += advance(c);
    return px;
}

int TTraceLines::charsReaching(int row, int px)
{
    enum : int { KerningSlack = 2 };
    const QByteArray &r = rows.at(row);
    int chars = 0;
    qreal x = 0;
    // Trace lines are ASCII: one byte a character.
    for (; chars < r.size() && x < px && uchar(r.at(chars)) < Ascii; ++chars)
        x += advance(QLatin1Char(r.at(chars)));
    // Stopped at a non-ASCII byte: bytes no longer equal characters, so the count restarts on
    // decoded text.
    if (chars < r.size() && x < px) {
        const QString text = QString::fromUtf8(r);
        for (chars = 0, x = 0; chars < text.size() && x < px; ++chars)
            x += advance(text.at(chars));
    }
    // The slack is added even at the line's end, so the result can exceed its length by 2.
    return chars + KerningSlack;
}

void TTraceLines::noteWidth(const QString &line)
{
    const qreal px = widthOf(line);
    if (px > widestPx) {
        widestPx = px;
        widest = line;
    }
}

void TTraceLines::prepend(const QStringList &lines)
{
    // Only the newest MaxLines of a batch can be seen.
    const int from = qMax(0, lines.size() - MaxLines);
    const int n = lines.size() - from;
    if (n == 0)
        return;
    // Trimmed before the insertion begins, as the model's row changes must not nest.
    dropOldest(n);
    beginInsertRows(QModelIndex(), 0, n - 1);
    // Prepending one by one reverses the batch: A, B, C become rows C, B, A.
    for (int i = from; i < lines.size(); ++i) {
        rows.prepend(lines.at(i).toUtf8());
        noteWidth(lines.at(i));
    }
    endInsertRows();
}

void TTraceLines::insert(int row, const QString &line)
{
    dropOldest(1);
    // Bounded after the trim, which may have shortened the list.
    row = qBound(0, row, rows.size());
    beginInsertRows(QModelIndex(), row, row);
    rows.insert(row, line.toUtf8());
    noteWidth(line);
    endInsertRows();
}

void TTraceLines::clear()
{
    beginResetModel();
    rows.clear();
    widest.clear();
    widestPx = 0;
    endResetModel();
}
