#pragma once

#include "standins/TStandInWidget.h"

class TDevFileHdr;
class TDevThread;

// Stand-in of WOutput: records how it was built and follows the closing protocol.
class WOutput : public TStandInWidget
{
    Q_OBJECT
public:
    WOutput(TDevThread *thr, TDevFileHdr *hdr, quint8 *block, quint8 index, int level, bool connected);
};
