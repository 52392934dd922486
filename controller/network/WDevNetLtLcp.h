#pragma once

#include "controller/network/WDevNetPage.h"

// "LCP" page of the channel window.
class WDevNetLtLcp : public WDevNetPage
{
    Q_OBJECT
public:
    WDevNetLtLcp(QWidget *parent, quint8 channel);

    void setCfg(const quint8 *record) override;
    bool getCfg(quint8 *record) override;
    void setDefault() override;
};
