#pragma once

#include "controller/registers/WCodecEditor.h"

class QDial;
class QLineEdit;
class QRadioButton;
class TDevThread;

// Editor of the LT amplifier block: the gain code and the modulation type,
// two words whose high bytes are the amplifier's command bytes.
class WAmp : public WCodecEditor
{
    Q_OBJECT
public:
    static const int Words = 2;

    WAmp(TDevThread *thr, quint8 *block, int level, bool connected);

    // The gain of code c in dB; codes above 63 show 29.5.
    static QString gainText(int c);

    const quint16 *privateCopy() const { return copy; }

    QDial *dialGain;
    QLineEdit *lineGain;
    QRadioButton *radioFLM;
    QRadioButton *radioPWM;

public slots:
    void Default() override;
    void TestStt() override;
    void setGain(int value);

private:
    void buildForm();
    void fill() override;
    void store() override;

    quint16 copy[Words];
};
