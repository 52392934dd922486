#pragma once

#include "standins/TStandInWidget.h"

// Stand-in of WCodec: records how it was built and follows the closing protocol.
class WCodec : public TStandInWidget
{
    Q_OBJECT
public:
    WCodec(quint8 *block, int level);
};
