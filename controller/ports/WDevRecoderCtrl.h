#pragma once

#include "controller/ports/WDevRadioPage.h"

class QCheckBox;

// Recorder control page ("Управление"): per radio which signals go to the
// recorder under which condition (recorder control block, words 0 and 2).
class WDevRecoderCtrl : public WDevRadioPage
{
    Q_OBJECT
public:
    enum : int { Radios = 2, Bits = 4 };

    void setCfg(const quint8 *rec) override;
    bool getCfg(quint8 *rec) override;
    void setDefault() override;

    // The box of bit b of radio r; null for bit 2 in the LT edition.
    QCheckBox *box(int r, int b) const;

protected:
    // csq: the NT page's condition of bit 2.
    WDevRecoderCtrl(QWidget *parent, int level, int n, bool csq);

private:
    QCheckBox *boxes[Radios][Bits] = {};
};
