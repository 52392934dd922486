#pragma once

#include "link/TTermFifoBank.h"
#include "support/TLoopbackRtpPeer.h"
#include "support/TNetTestSetup.h"
#include "terminal/engine/TNetRtpTarget.h"
#include "terminal/engine/TThreadAud.h"
#include "terminal/engine/TThreadNet.h"

// Eight channels of the network and audio engines on 127.0.0.1, each one's
// AUDIO service talking to its own peer socket and its audio switched on
// (up() false when a channel did not answer); own[n] is what channel n
// announced.
class TLoopbackChannels
{
public:
    enum : int { Channels = 8 };

    explicit TLoopbackChannels(int waitMs)
    {
        for (int n = 0; n < Channels; ++n)
            net.setCfg(uchar(n), TNetTestSetup::cfg(1));
        answered = peer.connectAudio(net, own, waitMs);
        for (int n = 0; answered && n < Channels; ++n)
            aud.setRun(uchar(n), true);
    }
    bool up() const { return answered; }

    TNetTestSetup setup;
    TTermFifoBank bank;
    TThreadNet net{nullptr, &bank};
    TThreadAud aud{nullptr, &bank};
    TLoopbackRtpPeer peer{Channels};
    TNetRtpEntry own[Channels];

private:
    bool answered = false;
};
