#pragma once

#include <QList>
#include <QMargins>

#include "controller/ports/WDevRadioPage.h"

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;

// Mode page of the radio-port window: the head of the port record (port
// mode, synchronisation of IP channels, its timer and, in NT, the mask of IP
// channels that get the microphone audio on PTT). Both editions' pages are
// this page over their own edition table.
class WDevRadioMode : public WDevRadioPage
{
    Q_OBJECT
public:
    struct Entry
    {
        QString text;
        quint16 mode;
    };
    struct Edition
    {
        QString comboLabel;   // row label of the mode combo, ":" included
        QList<Entry> entries;
        quint16 off;          // the edition's "off" code
        int timerWidth;
        QMargins margins;
        bool mask;            // NT: the channel mask row and the fourth head word
    };

    enum : int { MaskChannels = 8 };
    enum : int { ModeWord = 0, FlagsWord = 2, TimerWord = 4, MaskWord = 6 };

    // The mode selected in the combo, or 5 when its data is no number.
    uchar mode() const;

    void setCfg(const quint8 *rec) override;
    bool getCfg(quint8 *rec) override;
    void setDefault() override;

    QComboBox *modeCombo() const { return combo; }
    QCheckBox *syncBox() const { return sync; }
    QDoubleSpinBox *timer() const { return timerSpin; }
    QWidget *maskRow() const { return maskWidget; }
    QCheckBox *maskBox(int i) const { return i >= 0 && i < MaskChannels ? masks[i] : nullptr; }

signals:
    void chgMode(uchar mode);

public slots:
    void setMode(int n);

protected:
    WDevRadioMode(QWidget *parent, int level, int n, const Edition &ed);

private:
    void enableMask(quint16 mode);

    quint16 off;
    bool hasMask;
    QComboBox *combo;
    QCheckBox *sync;
    QDoubleSpinBox *timerSpin;
    QWidget *maskWidget = nullptr;
    QCheckBox *masks[MaskChannels] = {};
};
