#pragma once

#include "controller/network/WDevNetPage.h"

class QLineEdit;
class QSpinBox;

// "Общие" of the LT channel window: own address, mask, gateway and UDP port,
// the remote controller's address and UDP port (record bytes 0..19).
class WDevNetLtAddr : public WDevNetPage
{
    Q_OBJECT
public:
    enum : int {
        GatewayOffset = 0, MaskOffset = 4, LocalAddrOffset = 8, RemoteAddrOffset = 12,
        LocalPortOffset = 16, RemotePortOffset = 18
    };

    WDevNetLtAddr(QWidget *parent, quint8 channel);

    void setCfg(const quint8 *record) override;
    bool getCfg(quint8 *record) override;
    void setDefault() override;

    QLineEdit *localAddr;
    QLineEdit *netMask;
    QLineEdit *gateway;
    QLineEdit *remoteAddr;
    QSpinBox *localPort;
    QSpinBox *remotePort;
};
