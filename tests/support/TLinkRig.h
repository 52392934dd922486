#pragma once

#include "TLinkProbe.h"
#include "TSimController.h"
#include "TSimUsb.h"
#include "link/TDevFifoBank.h"
#include "link/TDevThread.h"

// A USB link over a fresh simulated bus with one controller, its waits
// skipped, and a probe recording its signals in the GUI thread.
struct TLinkRig
{
    explicit TLinkRig(TSimController::Personality p = TSimController::Personality::Nt, bool plugged = true)
        : ctl((TSimUsb::bus().reset(), p)), link(&bank), probe(&link)
    {
        link.setPause([](int) {});
        if (plugged)
            TSimUsb::bus().plug(&ctl);
    }

    ~TLinkRig()
    {
        ctl.release();
        link.stop();
        link.wait();
    }

    // Posts a link check and waits for it.
    bool connect()
    {
        link.reqLink();
        return probe.waitIdle();
    }

    TDevFifoBank bank;
    TSimController ctl;
    TDevThread link;
    TLinkProbe probe;
};
