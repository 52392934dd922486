#pragma once

#include "controller/ports/WDevRadioMode.h"

// Mode page of the LT radio-port window: four modes on port 0, two on port 1.
class WDevRadioLtMode : public WDevRadioMode
{
    Q_OBJECT
public:
    WDevRadioLtMode(QWidget *parent, int level, int n);

private:
    static QList<Entry> entries(int n);
};
