#pragma once

#include <QtGlobal>
#include <cstddef>

#include "terminal/engine/TNetRtpTarget.h"

// The far side's maker broadcast as the XCMP client keeps it (44 bytes).
struct TXcmpRtpRec
{
    quint8 flag = 0;         // bit 0 of broadcast byte 3: the far side is ready
    quint8 kind = 0;         // broadcast byte 2: the panel kind
    quint8 reserved[2] = {}; // not used
    TNetRtpTarget target;    // the far side's five services, host order
};

static_assert(sizeof(TXcmpRtpRec) == 44, "TXcmpRtpRec size");
static_assert(offsetof(TXcmpRtpRec, target) == 4, "TXcmpRtpRec target");
