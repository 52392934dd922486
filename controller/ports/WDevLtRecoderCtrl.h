#pragma once

#include "controller/ports/WDevRecoderCtrl.h"

// LT recorder control page: no CSQ condition.
class WDevLtRecoderCtrl : public WDevRecoderCtrl
{
    Q_OBJECT
public:
    WDevLtRecoderCtrl(QWidget *parent, int level, int n) : WDevRecoderCtrl(parent, level, n, false) {}
};
