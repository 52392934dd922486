#pragma once

#include <QMetaType>
#include <QtGlobal>

#pragma pack(push, 1)
// One RTP service of a terminal channel as the far side describes it.
struct TNetRtpEntry
{
    quint8 pt;       // payload type
    quint8 zero;
    quint16 port;    // UDP port
    quint32 ssrc;
};

// The five services in order AUDIO, ARS, TMS, LOCATION, TELEMETRY.
struct TNetRtpTarget
{
    TNetRtpEntry service[5];
};
#pragma pack(pop)

static_assert(sizeof(TNetRtpTarget) == 40, "TNetRtpTarget size");

// State of a terminal channel's XCMP connection.
enum TNetSts_Enum { NetSts_Off = 0, NetSts_On = 1 };

Q_DECLARE_METATYPE(TNetRtpTarget)
Q_DECLARE_METATYPE(TNetSts_Enum)
