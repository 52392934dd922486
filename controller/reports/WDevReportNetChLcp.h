#pragma once

#include "controller/reports/WDevReportLinkPage.h"

// LCP page of an LCP channel report: endpoints, state, transmit buffer load,
// data and audio counters of the link (the 70-byte LCP block).
class WDevReportNetChLcp : public WDevReportLinkPage
{
    Q_OBJECT
public:
    WDevReportNetChLcp(QWidget *parent, int level, quint8 id);

    void setReport(quint8 id, const quint8 *data) override;

    static QString stateText(quint16 code);

private:
    Head head() { return {local, peer, state, connections, delay}; }

    QProgressBar txBuffer;
    QLabel local;
    QLabel peer;
    QLabel state;
    QLabel connections;
    QLabel delay;
    QLabel bytesSent;
    QLabel packetsSent;
    QLabel bytesReceived;
    QLabel packetsReceived;
    QLabel retransmissions;
    QLabel timer;
    QLabel audioPacketsSent;
    QLabel audioBytesSent;
    QLabel audioPacketsReceived;
    QLabel audioBytesReceived;
    QLabel audioLost;
};
