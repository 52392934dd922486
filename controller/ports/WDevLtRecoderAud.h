#pragma once

#include "controller/ports/WDevRecoderAud.h"

// LT: words 0..3 are microphone 1, receiver 1, microphone 2, receiver 2.
class WDevLtRecoderAud : public WDevRecoderAud
{
    Q_OBJECT
public:
    WDevLtRecoderAud(QWidget *parent, int level, int n);
};
