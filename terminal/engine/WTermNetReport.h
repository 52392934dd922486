#pragma once

#include <QMdiSubWindow>
#include <QTimer>

class QPushButton;
class QTabWidget;
class TFifo;
class TK526;
class WTermNetReportPage;

// Live report of one terminal IP channel: while started, asks both engines
// for a report every second and shows the network record (id 0) and the
// audio record (id 1) on nine pages.
class WTermNetReport : public QMdiSubWindow
{
    Q_OBJECT
public:
    enum : int { MaxPages = 10, IntervalMs = 1000 };

    WTermNetReport(TK526 *main, TFifo *net, TFifo *aud, quint8 ch, int level);
    ~WTermNetReport() override;

    const QTimer &reportTimer() const { return timer; }

signals:
    void reqClose(QString name, bool saved);
    void reqReport(uchar ch);
    void rstReport(uchar ch);
    void runReport(bool en);

private slots:
    void Quit();
    void Reset();
    void Run(bool on);
    void Timer();
    void NetReport();
    void AudReport();

private:
    void deliver(TFifo *fifo, quint8 id, quint16 size);
    void buildPages();
    void dropPages();

    TFifo *net;
    TFifo *aud;
    quint8 ch;
    int level;
    QTimer timer;
    WTermNetReportPage *pages[MaxPages];
    QTabWidget *tabs;
    QPushButton *btnRun;
    QPushButton *btnReset;
    QPushButton *btnQuit;
};
