#pragma once

#include "controller/ports/WDevRadioMode.h"

// Mode page of the NT radio-port window: six modes and the channel mask.
class WDevRadioNtMode : public WDevRadioMode
{
    Q_OBJECT
public:
    WDevRadioNtMode(QWidget *parent, int level, int n);
};
