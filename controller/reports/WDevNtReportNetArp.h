#pragma once

#include <QLabel>

#include "controller/reports/WDevReportPage.h"

// ARP page of the NT network report: the controller's table of 16 entries
// (address, MAC address, time) as reported, body offsets 28..219.
class WDevNtReportNetArp : public WDevReportPage
{
    Q_OBJECT
public:
    enum : int { Entries = 16 };

    WDevNtReportNetArp(QWidget *parent, int level, quint8 id);

    void setReport(quint8 id, const quint8 *data) override;

    // The MAC address of an entry as the record holds it (words swapped).
    static QString txtMac(const quint8 *entry);

private:
    struct Entry
    {
        QLabel ip;
        QLabel time;
        QLabel mac;
    };
    Entry entries[Entries];
};
