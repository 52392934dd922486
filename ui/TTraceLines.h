#pragma once

#include <QAbstractListModel>
#include <QByteArrayList>
#include <QFontMetricsF>
#include <QHash>
#include <QStringList>

// The lines of a trace view, newest in row 0, at most MaxLines: the oldest
// go from the bottom. Held as UTF-8 (the lines are mostly ASCII) and turned
// into text only for the rows a view draws.
class TTraceLines : public QAbstractListModel
{
    Q_OBJECT
public:
    enum : int { MaxLines = 10000 };

    explicit TTraceLines(QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

    // Lines in the order they came (oldest first); the last one becomes row 0.
    void prepend(const QStringList &lines);
    void insert(int row, const QString &line);
    void clear();

    QString line(int row) const { return QString::fromUtf8(rows.at(row)); }
    QByteArray raw(int row) const { return rows.at(row); }
    // The widest line on screen held since the last clear, for the width of
    // the rows: a Cyrillic line is long in bytes but no wider than its characters.
    QString widestLine() const { return widest; }
    // The font the lines are shown in.
    void setFont(const QFont &font);
    // How many of the row's first characters it takes to reach px pixels
    // (a few more, for kerning), all of them when the line is narrower;
    // summed in the font's own fractional advances, as they are drawn.
    int charsReaching(int row, int px);

private:
    enum : int { Ascii = 128 };
    // Makes room for n more lines at the bottom's expense.
    void dropOldest(int n);
    void noteWidth(const QString &line);
    // The sum of the characters' advances: cheap enough for every line.
    qreal widthOf(const QString &line);
    qreal advance(QChar c);

    QByteArrayList rows;
    QString widest;
    qreal widestPx = 0;
    QFontMetricsF metrics{QFont()};
    qreal asciiPx[Ascii];
    QHash<ushort, qreal> otherPx;
};
