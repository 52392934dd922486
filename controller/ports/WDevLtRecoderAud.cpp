/*
 * Supplies the LT word order, which swaps the words within each pair.
 */
#include "controller/ports/WDevLtRecoderAud.h"

namespace {
const int Words[WDevRecoderAud::Sources] = {1, 0, 3, 2};
}

WDevLtRecoderAud::WDevLtRecoderAud(QWidget *parent, int level, int n) : WDevRecoderAud(parent, level, n, Words)
{
}
