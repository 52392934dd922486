#pragma once

#include <QObject>

#include "terminal/engine/TRms.h"

// Voice detector of the microphone: switches on when the mean RMS over the
// switch-on time exceeds its level, off when the mean over the switch-off
// time falls below its level. Times in 5 ms blocks, levels in 1/32767.
class TVocVox : public QObject
{
    Q_OBJECT
public:
    enum : int { BlockSamples = 40, OnHistory = 12, OffHistory = 20 };

    TVocVox();

    // cfg points at the voxFlags field of a TAudInpCfg.
    void SetCfg(const quint16 *cfg);
    void Add(const qint16 *samples, quint16 count);
    bool isActive() const { return active; }

signals:
    void Sts(bool en);

private slots:
    void voxOn(double v);
    void voxOff(double v);

private:
    quint16 voxFlags = 0;
    quint16 voxOnLevel = 0;
    quint16 voxOnTime = 0;
    quint16 voxOffLevel = 0;
    quint16 voxOffTime = 0;
    TRms on;
    TRms off;
    bool active = false;
    quint16 offBlocks = 1;
    quint16 sinceOn = 0; // switch-off blocks seen since the switch-on
};
