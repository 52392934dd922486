#pragma once

#include "controller/network/WDevNetPage.h"

class QCheckBox;
class QDoubleSpinBox;
class QSpinBox;

// "TCP" page of the NT channel window: the KEEPALIVE settings and the TCP
// timers at record bytes 86..101, and bit 1 (adaptive retransmission) of
// the flags word at 102, whose bit 0 the address page writes before.
class WDevNetNtTcp : public WDevNetPage
{
    Q_OBJECT
public:
    enum : int {
        KeepIntervalOffset = 86, KeepTimerOffset = 88, KeepCountOffset = 90, RetransTimeOffset = 92,
        RetransCountOffset = 94, ConnTimerOffset = 96, AckTimeOffset = 98, CloseTimeOffset = 100,
        FlagsOffset = 102
    };
    enum : quint16 { FlagAdaptive = 0x0002 };

    // No defaults here: the window follows with setCfg or setDefault.
    WDevNetNtTcp(QWidget *parent, quint8 channel);

    void setCfg(const quint8 *record) override;
    bool getCfg(quint8 *record) override;
    void setDefault() override;

    QSpinBox *keepInterval;
    QSpinBox *keepTimer;
    QSpinBox *keepCount;
    QCheckBox *adaptive;
    QDoubleSpinBox *retransTime;
    QSpinBox *connTimer;
    QSpinBox *retransCount;
    QDoubleSpinBox *ackTime;
    QDoubleSpinBox *closeTime;
};
