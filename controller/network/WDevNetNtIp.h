#pragma once

#include "controller/network/WDevNetPage.h"

// "IP" page of the channel window.
class WDevNetNtIp : public WDevNetPage
{
    Q_OBJECT
public:
    WDevNetNtIp(QWidget *parent, quint8 channel);

    void setCfg(const quint8 *record) override;
    bool getCfg(quint8 *record) override;
    void setDefault() override;
};
