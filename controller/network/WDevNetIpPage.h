#pragma once

#include "controller/network/WDevNetPage.h"

class QCheckBox;
class QComboBox;
class QSpinBox;

// The "IP" page of either edition: TTL, the six ToS bits and, in NT, the
// MTU. Never refuses its values.
class WDevNetIpPage : public WDevNetPage
{
    Q_OBJECT
public:
    struct Layout
    {
        int mtuOffset;         // -1: no MTU field
        int ttlOffset;
        int tosOffset;
        int tosCopyOffset;     // a second ToS word written equal, never read; -1 none
    };
    enum : quint16 { TosPrecedence = 0x07, TosDelay = 0x08, TosThroughput = 0x10, TosReliability = 0x20 };

    void setCfg(const quint8 *record) override;
    bool getCfg(quint8 *record) override;
    void setDefault() override;

    QSpinBox *mtu = nullptr;
    QSpinBox *ttl;
    QComboBox *precedence;
    QCheckBox *tosBits[3];   // bits 3, 4, 5

protected:
    WDevNetIpPage(QWidget *parent, quint8 channel, const Layout &layout);

private:
    Layout at;
};
