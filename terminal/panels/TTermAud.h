#pragma once

#include "terminal/panels/TTermRad.h"

// Panel of an audio transit channel: a fixed title, the volume dial and a
// two-line display; no keys, no LEDs, no PTT.
class TTermAud : public TTermRad
{
    Q_OBJECT
public:
    enum : int { IdDisplay = 102 };

    TTermAud(const QString &name, TFifo *xcmpOut, TFifo *xcmpIn, int level);
    ~TTermAud() override;

protected slots:
    void XcmpModel() override;

private:
    void buildFace() override;
    void placeFace() override;
};
