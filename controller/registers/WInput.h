#pragma once

#include "controller/registers/WCodecEditor.h"

class QCheckBox;
class QDial;
class QDoubleSpinBox;
class QGroupBox;
class QLineEdit;
class QRadioButton;
class QTabWidget;
class TDevFileHdr;
class TDevThread;

// Editor of the audio input block of one radio port: the two input lines,
// the input amplifier with fixed gain or AGC, and the AGC's level, gain,
// times, detection delays and noise gate; nine codec words.
class WInput : public WCodecEditor
{
    Q_OBJECT
public:
    static const int Words = 9;

    WInput(TDevThread *thr, TDevFileHdr *hdr, quint8 *block, quint8 index, int level, bool connected);

    // Register numbers of a port (null for another index) and default values.
    static const quint8 *registers(quint8 index);
    static const quint8 *defaults(quint8 index, bool nt);
    // Texts of the AGC tab's fields.
    static QString attackText(int v);
    static QString decayText(int v);
    static QString noiseLvlText(int v);
    static QString signalDetText(int v);
    static QString noiseDetText(int v);

    const quint16 *privateCopy() const { return copy; }

    QTabWidget *tabs;
    QWidget *tabIn;
    QWidget *tabAgc;
    QGroupBox *boxLines, *boxL1, *boxL2, *boxAmp, *boxGain, *boxAgcLvl, *boxAgcGain;
    QDial *dialLine1, *dialLine2, *dialGain, *dialAgcLvl, *dialAgcGain;
    QDoubleSpinBox *spinLine1, *spinLine2, *spinGain, *spinAgcLvl, *spinAgcGain;
    QRadioButton *radioPga, *radioAgc;
    QCheckBox *checkClip;
    QDial *dialDecay, *dialAttack, *dialDetNoise, *dialDetSignal, *dialNoiseLvl;
    QLineEdit *lineDecay, *lineAttack, *lineDetNoise, *lineDetSignal, *lineNoiseLvl;
    QRadioButton *radioNoiseGate[4];

public slots:
    void Default() override;
    void TestStt() override;
    void DialL1(int v);
    void DialL2(int v);
    void SpinL1(double x);
    void SpinL2(double x);
    void ChkAmp(bool on);
    void ChkPga(bool on);
    void ChkAgc(bool on);
    void DialGain(int v);
    void SpinGain(double x);
    void DialAgcLvl(int v);
    void SpinAgcLvl(double x);
    void DialAgcGain(int v);
    void SpinAgcGain(double x);
    void DialAttack(int v);
    void DialDecay(int v);
    void DialNoiseLvl(int v);
    void DialSignalDet(int v);
    void DialNoiseDet(int v);

private:
    void buildForm();
    void buildInputTab();
    void buildAgcTab();
    void connectControls();
    void mapControls();
    // Groups by amplifier mode: fixed gain or AGC; amplifier off: neither.
    void enableMode(bool agc);
    void enableNone();
    void fill() override;
    void store() override;

    quint8 index;
    bool nt;
    quint16 copy[Words];
};
