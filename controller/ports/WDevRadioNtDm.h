#pragma once

#include "controller/ports/WDevRadioPage.h"

class QComboBox;
class QSpinBox;

// NT DM page: PTT control mode and the port numbers of the radio's network
// services, DHCP and XCMP (the last two rows only shown at levels 7 and 10).
class WDevRadioNtDm : public WDevRadioPage
{
    Q_OBJECT
public:
    // One control per port; services store into the server and the client word.
    enum Port { Location, Telemetry, Tms, Ars, DhcpServer, DhcpClient, XcmpServer, XcmpClient, Ports };
    enum : int { PttOffset = 8 };

    WDevRadioNtDm(QWidget *parent, int level, int n);

    void setCfg(const quint8 *rec) override;
    bool getCfg(quint8 *rec) override;
    void setDefault() override;

    QComboBox *pttMode() const { return ptt; }
    QSpinBox *portBox(Port p) const { return ports[p]; }

private:
    QComboBox *ptt;
    QSpinBox *ports[Ports];
};
