/*
 * Binds the controls of one tab page to a channel record it does not keep: setCfg() and getCfg()
 * copy values between the caller's record and the controls, and the toggled slots keep dependent
 * controls in step with the check boxes.
 */
#pragma once

#include "terminal/engine/WTermNetCfgPage.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QSpinBox;

// Page "Параметры": name, switch, local interface and ports, controller
// address and port of one channel.
class WTermNetCfgApp : public WTermNetCfgPage
{
    Q_OBJECT
public:
    WTermNetCfgApp(QWidget *parent, int level, quint8 ch);

    void setCfg(const TTermNetCfg *cfg) override;
    bool getCfg(TTermNetCfg *cfg) override;
    void setDefault() override;

    // The controls, for the window's tests.
    QLineEdit *nameEdit() const { return name; }
    QComboBox *ifaceList() const { return iface; }
    QCheckBox *runBox() const { return run; }
    QCheckBox *autoBox() const { return autoSel; }
    QCheckBox *addrBox() const { return byIp; }
    QSpinBox *localTcpBox() const { return localTcp; }
    // s is not range-checked and must be 0 to 4.
    QSpinBox *localUdpBox(int s) const { return localUdp[s]; }
    QLineEdit *ctrlAddrEdit() const { return ctrlAddr; }
    QSpinBox *ctrlTcpBox() const { return ctrlTcp; }

public slots:
    void toggledRun(bool on);
    void toggledAuto(bool on);
    void toggledAddr(bool ip);

private:
    QSpinBox *portBox();
    void fillIfaceList();
    void setIpForm();

    QLineEdit *name;
    QComboBox *iface;
    QCheckBox *run;
    QCheckBox *autoSel;
    QCheckBox *byIp;
    QSpinBox *localTcp;
    // In the order audio, ARS, TMS, Location, Telemetry; the index is the same as in the record's
    // localUdpPort.
    QSpinBox *localUdp[5];
    QLineEdit *ctrlAddr;
    QSpinBox *ctrlTcp;
};
