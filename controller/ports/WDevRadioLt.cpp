#include "controller/ports/WDevRadioLt.h"

#include "controller/ports/WDevRadioLtMode.h"

namespace {
WDevRadioMode *makeMode(QWidget *parent, int level, int n)
{
    return new WDevRadioLtMode(parent, level, n);
}
}

WDevRadioWin::Edition WDevRadioLt::edition()
{
    return {RecordSize, makeMode, {}};
}

WDevRadioLt::WDevRadioLt(TK526 *main, quint8 *port, quint8 n, quint8 level)
    : WDevRadioWin(main, port, n, level, edition())
{
}
