#pragma once

#include "controller/ports/WDevRecoderCtrl.h"

// NT recorder control page: with the CSQ condition of bit 2.
class WDevNtRecoderCtrl : public WDevRecoderCtrl
{
    Q_OBJECT
public:
    WDevNtRecoderCtrl(QWidget *parent, int level, int n) : WDevRecoderCtrl(parent, level, n, true) {}
};
