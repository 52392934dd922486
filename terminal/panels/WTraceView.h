#pragma once

#include <QCheckBox>
#include <QFile>
#include <QPushButton>
#include <QSignalMapper>
#include <QTextStream>
#include <QWidget>

#include "terminal/engine/TNetTrace.h"
#include "ui/CTraceList.h"

class TThreadNet;

// A trace view of the terminal: eight channel boxes, display and save
// options, start, reset and close. Each record of a checked channel becomes
// one line, shown at the top and written to the trace file while one is open.
// The view keeps the newest lines (CTraceList); the file gets every one.
class WTraceView : public QWidget
{
    Q_OBJECT
public:
    enum : int {
        Channels = 8,
        HeadBytes = TNetTrace::HeadBytes // time, direction and the reserved byte of every record
    };

    ~WTraceView() override;

    // The line of a record, without its end; empty when the record is shorter than its head.
    static QString format(const QByteArray &data);

    QCheckBox *channelBox(int n) { return n >= 0 && n < Channels ? &boxes[n] : nullptr; }
    QCheckBox &displayBox() { return display; }
    QCheckBox &saveBox() { return save; }
    QPushButton &startButton() { return startBtn; }
    QPushButton &resetButton() { return resetBtn; }
    QPushButton &closeButton() { return closeBtn; }
    CTraceList &textLog() { return log; }
    bool fileOpen() const { return !file.fileName().isEmpty(); }

signals:
    void reqClose(QString name, bool saved);
    void runTrc(uchar num, bool en);

public slots:
    void Quit();
    void Run(bool on);
    void chgCh(int num);
    void setTrc(uchar num, QByteArray data);

protected:
    // title: the button column's title; boxText: the channel boxes' word.
    WTraceView(QWidget *parent, TThreadNet *net, const QString &title, const QString &boxText);

    TThreadNet *engine;

private:
    // False when the trace was stopped or the view closed meanwhile.
    bool askFile();
    void closeFile();

    CTraceList log;
    QCheckBox boxes[Channels];
    QCheckBox display;
    QCheckBox save;
    QPushButton startBtn;
    QPushButton resetBtn;
    QPushButton closeBtn;
    QSignalMapper mapper;
    QFile file;
    QTextStream stream;
};
