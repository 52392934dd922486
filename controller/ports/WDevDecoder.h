#pragma once

#include <memory>

#include "controller/ports/WDevCodecWin.h"

class QComboBox;
class QSpinBox;

// Settings window of the jitter buffer of one IP channel's decoder: fixed
// duration or adaptive under a limit, in 20 ms frames.
class WDevDecoder : public WDevCodecWin
{
    Q_OBJECT
public:
    enum : int { RecordSize = 6, FrameMs = 20 };

    WDevDecoder(TK526 *main, TDevThread *thr, quint8 *block, quint8 ch, int level);
    ~WDevDecoder() override;

    quint8 channel() const { return ch; }
    QComboBox *modeCombo() const { return mode; }
    QSpinBox *duration() const { return dur; }
    QSpinBox *limit() const { return lim; }
    const quint8 *workingCopy() const { return copy.get(); }

private slots:
    void Save() override;
    void Default() override;
    void TestStt() override;
    void ChgMode(int index);

private:
    void setDefaults();
    void setCfg();
    void getCfg();

    quint8 ch;
    quint8 *block;
    std::unique_ptr<quint8[]> copy;
    QComboBox *mode;
    QSpinBox *dur;
    QSpinBox *lim;
};
