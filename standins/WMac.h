#pragma once

#include "standins/TStandInWidget.h"

class TDevFileHdr;
class TDevThread;

// Stand-in of WMac: records how it was built and follows the closing protocol.
class WMac : public TStandInWidget
{
    Q_OBJECT
public:
    WMac(TDevThread *thr, TDevFileHdr *hdr, quint8 *block, int level, bool connected);
};
