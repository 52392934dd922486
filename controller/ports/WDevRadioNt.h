#pragma once

#include "controller/ports/WDevRadioWin.h"

// Settings window of an NT radio port (264-byte record).
class WDevRadioNt : public WDevRadioWin
{
    Q_OBJECT
public:
    enum : int { RecordSize = 264 };

    WDevRadioNt(TK526 *main, quint8 *port, quint8 n, quint8 level);

private:
    static Edition edition();
};
