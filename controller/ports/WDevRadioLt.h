#pragma once

#include "controller/ports/WDevRadioWin.h"

// Settings window of an LT radio port (262-byte record).
class WDevRadioLt : public WDevRadioWin
{
    Q_OBJECT
public:
    enum : int { RecordSize = 262 };

    WDevRadioLt(TK526 *main, quint8 *port, quint8 n, quint8 level);

private:
    static Edition edition();
};
