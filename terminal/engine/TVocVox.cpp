#include "terminal/engine/TVocVox.h"

namespace {
const double FullScale = 32767.0;
const quint16 VoxOn = 0x0001;
} // namespace

TVocVox::TVocVox() : on(BlockSamples, OnHistory), off(BlockSamples, OffHistory)
{
    connect(&on, &TRms::Calc, this, &TVocVox::voxOn);
    connect(&off, &TRms::Calc, this, &TVocVox::voxOff);
}

void TVocVox::SetCfg(const quint16 *cfg)
{
    voxFlags = cfg[0];
    voxOnLevel = cfg[1];
    voxOnTime = cfg[2];
    voxOffLevel = cfg[3];
    voxOffTime = cfg[4];
    // A time of 0 (possible from a file) averages over one block.
    offBlocks = voxOffTime ? voxOffTime : 1;
    on.SetSize(BlockSamples, voxOnTime ? voxOnTime : 1);
    off.SetSize(BlockSamples, offBlocks);
}

void TVocVox::Add(const qint16 *samples, quint16 count)
{
    if (!(voxFlags & VoxOn) || count == 0)
        return;
    for (quint16 i = 0; i < count; ++i) {
        const double x = samples[i] / FullScale;
        on.Add(x);
        off.Add(x);
    }
}

void TVocVox::voxOn(double v)
{
    if (v > voxOnLevel / FullScale && !active) {
        active = true;
        sinceOn = 0;
        emit Sts(true);
    }
}

void TVocVox::voxOff(double v)
{
    if (!active)
        return;
    // Decide only once the switch-off window holds nothing from before the
    // switch-on: the longer window would otherwise switch off at once.
    if (sinceOn < offBlocks) {
        ++sinceOn;
        if (sinceOn < offBlocks)
            return;
    }
    if (v < voxOffLevel / FullScale) {
        active = false;
        emit Sts(false);
    }
}
