#pragma once

#include <QListView>
#include <QStringList>
#include <QTimer>
#include <functional>

#include "ui/TTraceLines.h"

// A trace view: read-only lines, the newest on top, at most
// TTraceLines::MaxLines of them; only the rows in sight are drawn. Lines
// posted one by one are collected and go in as one block FlushMs after the
// first of them, however fast more come, so a busy trace costs one repaint
// per block, not per line. The selected lines can be copied.
class CTraceList : public QListView
{
    Q_OBJECT
public:
    // Posted lines wait at most this long (ms): ten blocks a second read as
    // a steady stream, and a full view's repaint is paid ten times a second.
    enum : int { FlushMs = 100 };
    // Milliseconds of a steady clock.
    using Clock = std::function<qint64()>;

    explicit CTraceList(QWidget *parent = nullptr);

    // The clock the posted lines' wait is measured by (a steady one unless
    // a test sets its own).
    void setClock(Clock c) { clock = std::move(c); }
    // When the flush timer fires, on that clock (ms); -1 while it is not running.
    qint64 flushDueAt() const { return flushTimer.isActive() ? armedAt + flushTimer.interval() : -1; }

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
    // The flush timer's slot: shows the posted lines once the first of them
    // has waited FlushMs, else waits for the rest of it.
    void flushDue();

protected:
    void keyPressEvent(QKeyEvent *e) override;
    void changeEvent(QEvent *e) override;

private:
    // Starts the flush timer for the time left until the pending block is due.
    void armFlush();

    TTraceLines lines;
    QStringList pending;
    QTimer flushTimer;
    Clock clock;
    qint64 dueAt = 0;   // when the pending block is to be shown
    qint64 armedAt = 0; // when the flush timer was started
    int cursorRow = 0;
};
