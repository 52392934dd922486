/*
 * Names CSQ as the controlling line but defaults to constant operation.
 */
#include "controller/ports/WDevNtEncoder.h"

WDevNtEncoder::WDevNtEncoder(TK526 *, TDevThread *thr, quint8 *block, quint8 port, int level)
    : WDevEncoder(thr, block, port, level, {" CSQ", 0})
{
}
