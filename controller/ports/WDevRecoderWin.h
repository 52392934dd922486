#pragma once

#include "controller/ports/WDevPageWindow.h"

class WDevRadioPage;

// Recorder settings window of either edition: the control page over a copy
// of the recorder control block, the audio page over a copy of output
// register record 4.
class WDevRecoderWin : public WDevPageWindow
{
    Q_OBJECT
public:
    enum : int { CtrlSize = 6, OutputSize = 10 };
    using PageMaker = WDevRadioPage *(*)(QWidget *parent, int level, int n);

    ~WDevRecoderWin() override;

    WDevRadioPage *ctrlPage() const { return ctrl; }
    WDevRadioPage *audPage() const { return aud; }

protected:
    WDevRecoderWin(TK526 *main, quint8 *block1, quint8 *block2, quint8 level, PageMaker makeCtrl, PageMaker makeAud);

protected slots:
    void Save() override;
    void Default() override;

private:
    bool check();
    void write();

    quint8 *block1;
    quint8 *block2;
    quint8 copy1[CtrlSize];
    quint8 copy2[OutputSize];
    WDevRadioPage *ctrl;
    WDevRadioPage *aud;
};
