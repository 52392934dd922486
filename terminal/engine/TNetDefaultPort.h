#pragma once

#include <QtGlobal>

// The first port of a new channel's settings, on the controller and in the
// terminal alike.
struct TNetDefaultPort
{
    enum : quint16 { Value = 30010 };
};
