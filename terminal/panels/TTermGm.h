#pragma once

#include "terminal/panels/TTermRad.h"

// Panel of a MOTOROLA GM series radio: the model decoded into a text and a
// keypad layout (1 without display, 2 navigation keys, 3 full keypad).
class TTermGm : public TTermRad
{
    Q_OBJECT
public:
    enum : int {
        IdLed6 = 102, IdLed7 = 103, IdLed8 = 104, IdLed0 = 105, // LED 0..5: 105..110
        IdDisplay = 111,
        HashPui = 35 // "#": its character code, as the digit keys send theirs
    };

    TTermGm(const QString &name, TFifo *xcmpOut, TFifo *xcmpIn, int level);
    ~TTermGm() override;

    int keypadLayout() const { return layout; }
    // The label text and layout (0: none) of a model string.
    static QString modelText(const QByteArray &m, int *layout);

protected slots:
    void XcmpModel() override;

private:
    IndTable indicators() const override;
    void buildFace() override;
    void buildKeys();
    void placeFace() override;

    int layout = 0;
};
