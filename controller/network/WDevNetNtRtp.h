#pragma once

#include "controller/network/WDevNetPage.h"

class QSpinBox;

// "RTP" page of the NT channel window: per service (audio, ARS, TMS,
// Location, Telemetry) the RTP payload type at 106 + 2s, 96..127 and
// pairwise different, and the RTCP report interval at 116 + 2s, 1..100 s.
class WDevNetNtRtp : public WDevNetPage
{
    Q_OBJECT
public:
    enum : int { Services = 5, PayloadOffset = 106, IntervalOffset = 116, MinPayload = 96, MaxPayload = 127 };

    WDevNetNtRtp(QWidget *parent, quint8 channel);

    void setCfg(const quint8 *record) override;
    // Refuses equal payload types and writes nothing then.
    bool getCfg(quint8 *record) override;
    void setDefault() override;

    QSpinBox *payload[Services];
    QSpinBox *interval[Services];
};
