#pragma once

#include "controller/network/WDevNetPage.h"

// "LCP" page of the channel window.
class WDevNetNtLcp : public WDevNetPage
{
    Q_OBJECT
public:
    WDevNetNtLcp(QWidget *parent, quint8 channel);

    void setCfg(const quint8 *record) override;
    bool getCfg(quint8 *record) override;
    void setDefault() override;
};
