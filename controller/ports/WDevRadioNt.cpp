/*
 * Describes the NT radio-port window to its base class: the record size, a factory for the mode
 * page and the settings pages of each mode. The first number of each row is a mode code from the
 * combo of WDevRadioNtMode, and the two must agree.
 */
#include "controller/ports/WDevRadioNt.h"

#include "controller/ports/WDevRadioNtAud.h"
#include "controller/ports/WDevRadioNtDm.h"
#include "controller/ports/WDevRadioNtDmTcp.h"
#include "controller/ports/WDevRadioNtGm.h"
#include "controller/ports/WDevRadioNtMode.h"
#include "controller/ports/WDevRadioNtRep.h"
#include "controller/ports/WDevRadioNtSm.h"

namespace {
WDevRadioMode *makeMode(QWidget *parent, int level, int n)
{
    return new WDevRadioNtMode(parent, level, n);
}
}

// Static, because the constructor calls it before the base class exists.
WDevRadioWin::Edition WDevRadioNt::edition()
{
    return {RecordSize, makeMode,
            {{0, {WDevRadioPage::make<WDevRadioNtAud>}, false},
             {1, {WDevRadioPage::make<WDevRadioNtSm>}, true},
             {2, {WDevRadioPage::make<WDevRadioNtGm>}, false},
             {3, {WDevRadioPage::make<WDevRadioNtDm>, WDevRadioPage::make<WDevRadioNtDmTcp>}, false},
             {4, {WDevRadioPage::make<WDevRadioNtRep>}, false}}};
}

WDevRadioNt::WDevRadioNt(TK526 *main, quint8 *port, quint8 n, quint8 level)
    : WDevRadioWin(main, port, n, level, edition())
{
}
