#pragma once

// Scripted report replies of the simulated controller: a standing body per
// report command (general, port, network and network channel reports) and
// one-shot replies, taken in order before the standing body. Resets stay
// plain echoes; inject their failures with TSimFault.

#include <QByteArray>
#include <QList>
#include <QMap>

class TSimController;

class TSimReports
{
public:
    struct Reply
    {
        QByteArray data;   // wire order
        int rds = -1;      // RdS field; -1: data size
        int ch = -1;       // Ch echoed; -1: the command's
    };

    explicit TSimReports(TSimController &ctl);
    ~TSimReports();
    TSimReports(const TSimReports &) = delete;
    TSimReports &operator=(const TSimReports &) = delete;

    // Bytes seed, seed + 1, ... as the controller sends them.
    static QByteArray pattern(int n, int seed);

    void setBody(quint16 Id, quint8 Op, const QByteArray &wire);
    void script(quint16 Id, quint8 Op, const Reply &r);

private:
    TSimController &ctl;
    QMap<int, QByteArray> bodies;
    QMap<int, QList<Reply>> scripts;
};
