#pragma once

#include "controller/network/WDevNetPage.h"

// "TCP" page of the channel window.
class WDevNetNtTcp : public WDevNetPage
{
    Q_OBJECT
public:
    WDevNetNtTcp(QWidget *parent, quint8 channel);

    void setCfg(const quint8 *record) override;
    bool getCfg(quint8 *record) override;
    void setDefault() override;
};
