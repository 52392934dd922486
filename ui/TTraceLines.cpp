#include "ui/TTraceLines.h"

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
    const int excess = rows.size() + n - MaxLines;
    if (excess <= 0 || rows.isEmpty())
        return;
    const int first = qMax(0, rows.size() - excess);
    beginRemoveRows(QModelIndex(), first, rows.size() - 1);
    rows.erase(rows.begin() + first, rows.end());
    endRemoveRows();
}

void TTraceLines::noteWidth(const QByteArray &line)
{
    if (line.size() > widest.size())
        widest = line;
}

void TTraceLines::prepend(const QStringList &lines)
{
    // Only the newest MaxLines of a batch can be seen.
    const int from = qMax(0, lines.size() - MaxLines);
    const int n = lines.size() - from;
    if (n == 0)
        return;
    dropOldest(n);
    beginInsertRows(QModelIndex(), 0, n - 1);
    for (int i = from; i < lines.size(); ++i) {
        rows.prepend(lines.at(i).toUtf8());
        noteWidth(rows.first());
    }
    endInsertRows();
}

void TTraceLines::insert(int row, const QString &line)
{
    dropOldest(1);
    row = qBound(0, row, rows.size());
    beginInsertRows(QModelIndex(), row, row);
    rows.insert(row, line.toUtf8());
    noteWidth(rows.at(row));
    endInsertRows();
}

void TTraceLines::clear()
{
    beginResetModel();
    rows.clear();
    widest.clear();
    endResetModel();
}
