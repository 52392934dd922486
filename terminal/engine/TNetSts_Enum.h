#pragma once

#include <QMetaType>

// State of a terminal channel's XCMP connection.
enum TNetSts_Enum {
    NetSts_Off = 0, // closed
    NetSts_On = 1   // established
};

Q_DECLARE_METATYPE(TNetSts_Enum)
