#pragma once

#include "controller/network/WDevNetPage.h"

class QComboBox;
class QLineEdit;
class QSpinBox;

// "Общие" of the NT channel window: mode and protocol, own address, mask,
// gateway, XCMP and RTP ports, the remote controller's address and XCMP
// port. Storing also derives the address, port and server/client fields of
// the record's IP, UDP, TCP, RTP and LCP blocks.
class WDevNetNtAddr : public WDevNetPage
{
    Q_OBJECT
public:
    enum : int {
        ProtocolOffset = 2, ModeOffset = 4, LocalAddrOffset = 6, XcmpPortOffset = 10,
        RemoteAddrOffset = 12, RemoteXcmpPortOffset = 16, RtpPortsOffset = 18,
        IpLocalAddrOffset = 28, IpGatewayOffset = 32, IpNetMaskOffset = 36,
        UdpLocalAddrOffset = 44, UdpRemoteAddrOffset = 48, UdpLocalPortsOffset = 52,
        UdpRemotePortsOffset = 62,
        TcpLocalAddrOffset = 72, TcpRemoteAddrOffset = 76, TcpLocalPortOffset = 80,
        TcpRemotePortOffset = 82, TcpFlagsOffset = 102, RtpFlagsOffset = 104,
        LcpLocalAddrOffset = 126, LcpRemoteAddrOffset = 130, LcpLocalPortOffset = 134,
        LcpRemotePortOffset = 136, LcpFlagsOffset = 162
    };
    enum : quint16 { LcpServerBit = 1u << 4 };
    enum : int { RtpServices = 5 };

    WDevNetNtAddr(QWidget *parent, quint8 channel);

    void setCfg(const quint8 *record) override;
    bool getCfg(quint8 *record) override;
    void setDefault() override;

    // Selects the first item whose data equals value, else the first item.
    static void selectByData(QComboBox *box, quint16 value);

    QComboBox *mode;
    QComboBox *protocol;
    QLineEdit *localAddr;
    QLineEdit *remoteAddr;
    QLineEdit *netMask;
    QLineEdit *gateway;
    QSpinBox *xcmpPort;
    QSpinBox *remoteXcmpPort;
    QSpinBox *rtpPorts[RtpServices];

private slots:
    void chgProtocol(int);
    void chgMode(int);

private:
    static quint16 data(const QComboBox *box);
};
