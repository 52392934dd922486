#pragma once

#include "terminal/panels/TTermRad.h"

// Panel of a radio on a controller's accessory port: a fixed title, PTT,
// up, down, P1..P4, three LEDs, the dial and a three-line display.
class TTermSm : public TTermRad
{
    Q_OBJECT
public:
    enum : int { IdLedRed = 102, IdLedYellow = 103, IdLedGreen = 104, IdDisplay = 105 };

    TTermSm(const QString &name, TFifo *xcmpOut, TFifo *xcmpIn, int level);
    ~TTermSm() override;

protected slots:
    void XcmpModel() override;

private:
    IndTable indicators() const override;
    void buildFace() override;
    void placeFace() override;
};
