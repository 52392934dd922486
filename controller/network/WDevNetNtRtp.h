#pragma once

#include "controller/network/WDevNetPage.h"

// "RTP" page of the channel window.
class WDevNetNtRtp : public WDevNetPage
{
    Q_OBJECT
public:
    WDevNetNtRtp(QWidget *parent, quint8 channel);

    void setCfg(const quint8 *record) override;
    bool getCfg(quint8 *record) override;
    void setDefault() override;
};
