#pragma once

#include "standins/TStandInWidget.h"

class TDevFileHdr;
class TDevThread;

// Stand-in of WPhy: records how it was built and follows the closing protocol.
class WPhy : public TStandInWidget
{
    Q_OBJECT
public:
    WPhy(TDevThread *thr, TDevFileHdr *hdr, quint8 *block, int level, bool connected);
};
