#pragma once

#include <QList>
#include <QMdiSubWindow>
#include <QPointer>
#include <QTimer>
#include <vector>

#include "link/TFifo.h"

class QPushButton;
class QTabWidget;
class WDevReportPage;

// The frame of the controller report windows: tabs of report pages over
// "Старт", "Сброс" and "Закрыть". While started it asks for a report at once
// and then every second; every Data() of its FIFO drains the FIFO into the
// pages of the current tab set, which the window picks by the record head.
class WDevReportWindow : public QMdiSubWindow
{
    Q_OBJECT
public:
    enum : int { MaxPages = 10, IntervalMs = 1000 };

    ~WDevReportWindow() override;

    QTabWidget *tabWidget() const { return tabs; }
    const QTimer &reportTimer() const { return timer; }
    QTimer &reportTimer() { return timer; }
    QPushButton *runButton() const { return btnRun; }
    QPushButton *resetButton() const { return btnReset; }
    QPushButton *quitButton() const { return btnQuit; }

signals:
    void reqClose(QString name, bool saved);
    void runReport(bool en);

public slots:
    void setRdy(bool en);

private slots:
    void Quit();
    void Reset();
    void Run(bool on);
    void Timer();
    void ReportSet();

protected:
    // One page of a tab set: how to build it and its page id.
    struct PageSpec
    {
        WDevReportPage *(*make)(QWidget *tabs, int level, quint8 id);
        quint8 id;
    };
    template <class P>
    static WDevReportPage *makePage(QWidget *tabs, int level, quint8 id)
    {
        return new P(tabs, level, id);
    }

    // recordSize: the largest record of the window, a multiple of 4.
    WDevReportWindow(QWidget *parent, TFifo *fifo, int level, quint16 recordSize);

    virtual void request() = 0;
    virtual void reset() = 0;
    // Picks the tab set for the record's head and hands the record on.
    virtual void route(const quint8 *record) = 0;

    void clearPages();
    void addPages(const QList<PageSpec> &set);
    void makePages(const QList<PageSpec> &set);
    void deliver(quint8 id, const quint8 *data);

    int level;

private:
    QTimer timer;
    WDevReportPage *pages[MaxPages];
    // The main window owns the FIFO and may destroy it before its windows.
    QPointer<TFifo> fifo;
    QTabWidget *tabs;
    QPushButton *btnRun;
    QPushButton *btnReset;
    QPushButton *btnQuit;
    std::vector<quint8> record;
};
