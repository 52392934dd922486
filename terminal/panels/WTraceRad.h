#pragma once

#include "terminal/panels/WTraceView.h"

// The trace of the radios: the XCMP messages of each channel.
class WTraceRad : public WTraceView
{
    Q_OBJECT
public:
    WTraceRad(QWidget *parent, TThreadNet *net);
};
