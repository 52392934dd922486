#pragma once

#include "controller/ports/WDevRecoderAud.h"

// NT: words 0..3 are receiver 1, microphone 1, receiver 2, microphone 2.
class WDevNtRecoderAud : public WDevRecoderAud
{
    Q_OBJECT
public:
    WDevNtRecoderAud(QWidget *parent, int level, int n);
};
