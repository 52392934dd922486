#pragma once

#include "controller/registers/WRegEditor.h"

class QLineEdit;
class QTimer;
class TDevFileHdr;
class TDevThread;
class TRegLiveTest;

// Editor of the Ethernet MAC/switch block: six registers for each of the
// two ports, twelve words typed as four hexadecimal digits.
class WMac : public WRegEditor
{
    Q_OBJECT
public:
    static const int Words = 12;

    WMac(TDevThread *thr, TDevFileHdr *hdr, quint8 *block, int level, bool connected);

    const quint16 *privateCopy() const { return copy; }

    QLineEdit *field[Words];   // FFR_0, FFR_1, FLOW_0 ... RTP_1
    TRegLiveTest *live;
    QTimer *timer;   // the live test's quiet-time timer

public slots:
    void Default() override;
    void Conn(bool up);
    void Test(bool on);
    void TestSet(int bit);
    void TestStt();

private:
    void buildForm();
    void fill();
    void store() override;

    quint16 copy[Words];
};
