#pragma once

#include "controller/reports/WDevReportLinkPage.h"

// TCP page of a TCP/RTP channel report: endpoints, state, buffer loads and
// counters of the channel's TCP connection (the 62-byte TCP block).
class WDevReportNetChTcp : public WDevReportLinkPage
{
    Q_OBJECT
public:
    WDevReportNetChTcp(QWidget *parent, int level, quint8 id);

    void setReport(quint8 id, const quint8 *data) override;

    // The TCP connection state's text; "Error" past the known codes.
    static QString stateText(quint16 code);

private:
    Head head() { return {local, peer, state, connections, delay}; }

    QProgressBar rxBuffer;
    QProgressBar txBuffer;
    QLabel local;
    QLabel peer;
    QLabel state;
    QLabel bytesSent;
    QLabel packetsSent;
    QLabel bytesReceived;
    QLabel packetsReceived;
    QLabel rxErrors;
    QLabel ackErrors;
    QLabel retransmissions;
    QLabel connections;
    QLabel delay;
    QLabel timer;
};
