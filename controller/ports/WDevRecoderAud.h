#pragma once

#include "controller/ports/WDevRadioPage.h"

class QDial;
class QGridLayout;
class QGroupBox;
class QLabel;
class QSpinBox;

// Recorder audio page ("Аудио"): the levels of the receiver and microphone
// signals of both radios in the recorder output and its amplifier (output
// register record 4: five codec words, register in the high byte).
class WDevRecoderAud : public WDevRadioPage
{
    Q_OBJECT
public:
    // Groups in screen order.
    enum Group { Rx1, Mic1, Rx2, Mic2, Sources };
    enum : int { Off = 118, AmpMax = 9 };

    // Text of a dial position: dB of attenuation, "Откл." above 117.
    static QString txtDb(int v);

    void setCfg(const quint8 *rec) override;
    bool getCfg(quint8 *rec) override;
    void setDefault() override;

    QGroupBox *group(Group g) const { return groups[g]; }
    QDial *dial(Group g) const { return dials[g]; }
    QLabel *valueBox(Group g) const { return values[g]; }
    QGroupBox *ampGroup() const { return amp; }
    QDial *ampDial() const { return ampDialW; }
    QSpinBox *ampSpin() const { return ampSpinW; }

protected:
    // wordOf[g]: the record word that group g edits.
    WDevRecoderAud(QWidget *parent, int level, int n, const int (&wordOf)[Sources]);

private slots:
    void DialRx0(int v);
    void DialMic0(int v);
    void DialRx1(int v);
    void DialMic1(int v);

private:
    QGridLayout *groupGrid(QGroupBox *box) const;
    QGroupBox *sourceGroup(QWidget *form, const QString &title, Group g);
    QGroupBox *ampBox(QWidget *form);

    int wordOf[Sources];
    QGroupBox *groups[Sources];
    QDial *dials[Sources];
    QLabel *values[Sources];
    QGroupBox *amp;
    QDial *ampDialW;
    QSpinBox *ampSpinW;
};
