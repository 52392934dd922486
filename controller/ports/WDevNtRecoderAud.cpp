/*
 * Supplies the NT word order, in which each source keeps its own index.
 */
#include "controller/ports/WDevNtRecoderAud.h"

namespace {
const int Words[WDevRecoderAud::Sources] = {0, 1, 2, 3};
}

WDevNtRecoderAud::WDevNtRecoderAud(QWidget *parent, int level, int n) : WDevRecoderAud(parent, level, n, Words)
{
}
