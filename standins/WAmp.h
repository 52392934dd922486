#pragma once

#include "standins/TStandInWidget.h"

class TDevThread;

// Stand-in of WAmp: records how it was built and follows the closing protocol.
class WAmp : public TStandInWidget
{
    Q_OBJECT
public:
    WAmp(TDevThread *thr, quint8 *block, int level, bool connected);
};
