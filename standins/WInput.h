#pragma once

#include "standins/TStandInWidget.h"

class TDevFileHdr;
class TDevThread;

// Stand-in of WInput: records how it was built and follows the closing protocol.
class WInput : public TStandInWidget
{
    Q_OBJECT
public:
    WInput(TDevThread *thr, TDevFileHdr *hdr, quint8 *block, quint8 index, int level, bool connected);
};
