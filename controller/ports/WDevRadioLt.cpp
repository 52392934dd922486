/*
 * Describes the LT edition to the shared radio-port window: the record size, the mode page factory
 * and the factories of the two further pages.
 */
#include "controller/ports/WDevRadioLt.h"

#include "controller/ports/WDevRadioLtGm.h"
#include "controller/ports/WDevRadioLtMode.h"
#include "controller/ports/WDevRadioLtSm.h"

namespace {
WDevRadioMode *makeMode(QWidget *parent, int level, int n)
{
    return new WDevRadioLtMode(parent, level, n);
}
}

// Static because the constructor calls it for the base class argument, before the object exists.
WDevRadioWin::Edition WDevRadioLt::edition()
{
    return {RecordSize, makeMode, {{1, {WDevRadioPage::make<WDevRadioLtSm>}, false}, {2, {WDevRadioPage::make<WDevRadioLtGm>}, false}}};
}

WDevRadioLt::WDevRadioLt(TK526 *main, quint8 *port, quint8 n, quint8 level)
    : WDevRadioWin(main, port, n, level, edition())
{
}
