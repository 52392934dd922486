#pragma once

#include "controller/network/WDevNetPage.h"

class QCheckBox;
class QDoubleSpinBox;
class QLabel;
class QLineEdit;
class QSpinBox;

// The "LCP" page of either edition: the link control protocol's counts
// N0..N3 and K, its timers T0..T3 in ticks of 31.25 ms, two mode flags and
// the connection loss time (N3 + 1) × T3, from the record offset base.
class WDevNetLcpPage : public WDevNetPage
{
    Q_OBJECT
public:
    struct Edition
    {
        const char *context;     // translation context of the captions below: the edition's page class
        int base;                // offset of N0
        const char *n3Caption;
        const char *t0Caption;
        bool t1UnitWhenOff;      // the T1 caption keeps ", Т1 мсек." with adaptive timers off
        const char *t1CaptionOff;
        bool keepFlags;          // flag bits 2..15 kept (they carry the address page's bit)
    };
    // Word offsets from base.
    enum : int { N0 = 0, N1 = 2, N2 = 4, N3 = 6, K = 8, T0 = 10, T1 = 12, T2 = 14, T3 = 16, Loss = 18, Flags = 20 };
    enum : quint16 { FlagAck = 0x0001, FlagAdaptive = 0x0002 };

    void setCfg(const quint8 *record) override;
    bool getCfg(quint8 *record) override;
    void setDefault() override;

    QSpinBox *n[4];
    QSpinBox *k;
    QDoubleSpinBox *t[4];
    QLabel *t1Caption;
    QCheckBox *ack;
    QCheckBox *adaptive;
    QLineEdit *lossTime;

protected:
    WDevNetLcpPage(QWidget *parent, quint8 channel, const Edition &edition);

private slots:
    void chkTmr(bool on);
    void chgN3(int n);
    void chgT1(double n);
    void chgT3(double n);

private:
    // An edition's own caption, translated in its page's context.
    QString editionText(const char *source) const;
    void showLoss(double t3Ms);

    Edition ed;
};
