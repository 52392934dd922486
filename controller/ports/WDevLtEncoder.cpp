/*
 * Names PTT as the controlling line and makes it the default control.
 */
#include "controller/ports/WDevLtEncoder.h"

WDevLtEncoder::WDevLtEncoder(TK526 *, TDevThread *thr, quint8 *block, quint8 port, int level)
    : WDevEncoder(thr, block, port, level, {" РТТ", 1})
{
}
