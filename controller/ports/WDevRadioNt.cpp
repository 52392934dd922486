#include "controller/ports/WDevRadioNt.h"

#include "controller/ports/WDevRadioNtAud.h"
#include "controller/ports/WDevRadioNtMode.h"
#include "controller/ports/WDevRadioNtRep.h"

namespace {
template <class P>
WDevRadioPage *make(QWidget *parent, int level, int n)
{
    return new P(parent, level, n);
}

WDevRadioMode *makeMode(QWidget *parent, int level, int n)
{
    return new WDevRadioNtMode(parent, level, n);
}
}

WDevRadioWin::Edition WDevRadioNt::edition()
{
    return {RecordSize, makeMode,
            {{0, {make<WDevRadioNtAud>}, false},
             {4, {make<WDevRadioNtRep>}, false}}};
}

WDevRadioNt::WDevRadioNt(TK526 *main, quint8 *port, quint8 n, quint8 level)
    : WDevRadioWin(main, port, n, level, edition())
{
}
