#pragma once

#include <QObject>
#include <QPointer>

class QEvent;
class QMdiArea;
class QMdiSubWindow;
class QWidget;

// Tells of each mouse press inside a sub-window of the area, on its frame
// or on any widget in it: filters on the sub-windows and their widgets,
// set as they come, and on nothing else.
class TMdiPresses : public QObject
{
    Q_OBJECT
public:
    explicit TMdiPresses(QMdiArea *mdi, QObject *parent = nullptr);

signals:
    // Before the window or its widget handles the press.
    void pressed(QMdiSubWindow *w);

protected:
    bool eventFilter(QObject *watched, QEvent *e) override;

private:
    void watch(QWidget *w);

    QPointer<QMdiArea> mdi;
    // The press last told of, offered again to each widget up the parents.
    const QEvent *last = nullptr;
    ulong lastStamp = 0;
};
