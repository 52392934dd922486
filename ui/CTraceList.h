#pragma once

#include <QListView>
#include <QStringList>
#include <QTimer>

#include "ui/TTraceLines.h"

// A trace view: read-only lines, the newest on top, at most
// TTraceLines::MaxLines of them; only the rows in sight are drawn. Lines
// posted one by one are collected and go in as one block FlushMs after the
// first of them, so a busy trace costs one repaint per block, not per line.
// The selected lines can be copied.
class CTraceList : public QListView
{
    Q_OBJECT
public:
    // Posted lines wait at most this long (ms); a repaint of a full view
    // takes about 2 ms, and datagrams arrive one per turn of the event loop.
    enum : int { FlushMs = 40 };

    explicit CTraceList(QWidget *parent = nullptr);

    // Lines in the order they came (oldest first), at once.
    void addLines(const QStringList &lines);
    // One line, shown with the others posted within FlushMs.
    void postLine(const QString &line);
    // As typed at a text edit's cursor: row 0 after a clear, otherwise just
    // below the newest line of the last block, then below the line inserted.
    void insertAtCursor(const QString &line);

    // The lines shown and posted, newest first, each followed by a newline;
    // at most TTraceLines::MaxLines, as the view keeps them.
    QString toPlainText() const;
    int lineCount() const { return qMin(int(TTraceLines::MaxLines), lines.rowCount() + pending.size()); }
    bool isReadOnly() const { return editTriggers() == QAbstractItemView::NoEditTriggers; }

public slots:
    void clear();
    // Shows the lines posted so far.
    void flush();

protected:
    void keyPressEvent(QKeyEvent *e) override;
    void changeEvent(QEvent *e) override;

private:
    TTraceLines lines;
    QStringList pending;
    QTimer flushTimer;
    int cursorRow = 0;
};
