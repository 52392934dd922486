#pragma once

#include <QMdiSubWindow>

#include "controller/diagnostics/TDevTraceRec.h"
#include "controller/diagnostics/TTraceFile.h"

class QCheckBox;
class QPushButton;
class CTraceList;
class TFifo;

// The controller's trace: the radio-bus and LAN packets of the channels
// chosen, newest line on top, optionally written to a text or PCAP file.
// The view keeps the newest lines (CTraceList); the file gets every record.
class WTrace : public QMdiSubWindow
{
    Q_OBJECT
public:
    enum : int { BufSize = 1592, WindowW = 415, WindowH = 385 };

    WTrace(QWidget *main, TFifo *fifo);
    ~WTrace() override;

    uchar mask() const { return chs; }
    const TTraceFile &outputFile() const { return out; }

    // The form, for the tests and the look of the window.
    CTraceList *view = nullptr;
    QCheckBox *channelBox[TDevTraceRec::Channels] = {};
    QCheckBox *fileBox = nullptr;
    QCheckBox *displayBox = nullptr;
    QPushButton *btnRun = nullptr;
    QPushButton *btnReset = nullptr;
    QPushButton *btnQuit = nullptr;

signals:
    void reqClose(QString name, bool saved);
    void setChs(uchar chs);
    void runTrc(bool en);

public slots:
    void setRdy(bool en);

private slots:
    void trcData();
    void chBusRxd(bool en);
    void chBusTxd(bool en);
    void chLinkRxd(bool en);
    void chLinkTxd(bool en);
    void saveTrc(bool en);
    void chgRun(bool en);
    void setExit();

protected:
    void closeEvent(QCloseEvent *e) override;

private:
    void buildForm();
    void setChannel(int ch, bool en);
    void stopTrace();
    // The stop steps of every way of closing, once.
    void shutDown();

    TFifo *fifo;
    TTraceFile out;
    uchar chs = 0;
    bool down = false;
    quint8 buf[BufSize];
};
