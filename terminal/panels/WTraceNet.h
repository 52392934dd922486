#pragma once

#include "terminal/panels/WTraceView.h"

// The trace of the IP channels: the RTP and RTCP datagrams of the five services.
class WTraceNet : public WTraceView
{
    Q_OBJECT
public:
    WTraceNet(QWidget *parent, TThreadNet *net);
};
