#pragma once

#include "controller/registers/WCodecEditor.h"

class QDial;
class QGroupBox;
class QLineEdit;
class QSpinBox;
class TDevFileHdr;
class TDevThread;

// Editor of one audio output block of the codec: four routed sources with
// their attenuation and the output stage with its gain, five codec words.
class WOutput : public WCodecEditor
{
    Q_OBJECT
public:
    static const int Words = 5;

    WOutput(TDevThread *thr, TDevFileHdr *hdr, quint8 *block, quint8 index, int level, bool connected);

    // Attenuation of a source step: "-11", "-19.1", ..., "Откл." from 118 on.
    static QString attText(int v);
    // Register numbers (null for an index above 5) and default values.
    static const quint8 *registers(quint8 index, bool nt);
    static const quint8 *defaults(quint8 index, bool nt);

    const quint16 *privateCopy() const { return copy; }

    QGroupBox *box[4];
    QGroupBox *boxAmp;
    QDial *dial[4];
    QDial *dialAmp;
    QSpinBox *spinAmp;
    QLineEdit *line[4];

public slots:
    void Default() override;
    void TestStt() override;
    void Dial1(int v);
    void Dial2(int v);
    void Dial3(int v);
    void Dial4(int v);
    void DialAmp(int v);
    void SpinAmp(int v);

private:
    void buildForm();
    void fill() override;
    void store() override;

    quint8 index;
    bool nt;
    quint16 copy[Words];
};
