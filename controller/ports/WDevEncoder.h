#pragma once

#include "controller/ports/WDevCodecWin.h"

class QComboBox;
class QSpinBox;

// Encoder window of a radio port: control, rate code, packet duration
// (capped at 4000 coded bits), voice control, noise suppressor and gains.
// The controls hold the edited values; Save writes them into the record.
class WDevEncoder : public WDevCodecWin
{
    Q_OBJECT
public:
    enum : int { RecordSize = 10, FrameMs = 20, Rates = 13, PacketBits = 4000 };

    struct Edition
    {
        const char *lineSuffix;   // second control item: "Управление по" + this
        quint16 control;          // default of word 0 bit 0
    };

    ~WDevEncoder() override;

    // Frames of a packet at rate code c; -1 for a code outside the table.
    int cap(uint code) const;

    quint8 portIndex() const { return port; }
    QComboBox *controlCombo() const { return control; }
    QComboBox *rateCombo() const { return rate; }
    QSpinBox *duration() const { return dur; }
    QComboBox *voiceCombo() const { return voice; }
    QSpinBox *vadGain() const { return vad; }
    QComboBox *noiseCombo() const { return noise; }
    QSpinBox *ancGain() const { return anc; }

protected:
    WDevEncoder(TDevThread *thr, quint8 *block, quint8 port, int level, const Edition &ed);

private slots:
    void Save() override;
    void Default() override;
    void ChgRate(int index);

private:
    void setCfg(quint8 *rec);
    void getCfg(quint8 *rec) const;

    quint8 *block;
    quint8 port;
    quint16 defaultControl;
    // Bits per 20 ms frame of the rate codes 0..12.
    const quint16 bits[Rates] = {0, 120, 120, 144, 160, 220, 236, 300, 352, 364, 2565, 1280, 1280};
    QComboBox *control;
    QComboBox *rate;
    QSpinBox *dur;
    QComboBox *voice;
    QSpinBox *vad;
    QComboBox *noise;
    QSpinBox *anc;
};
