#pragma once

#include <QWidget>

#include "controller/registers/TRegFrame.h"

class QLineEdit;
class QTimer;
class TDevFileHdr;
class TDevThread;

// Editor of the Ethernet MAC/switch block: six registers for each of the
// two ports, twelve words typed as four hexadecimal digits.
class WMac : public QWidget
{
    Q_OBJECT
public:
    static const int Words = 12;

    WMac(TDevThread *thr, TDevFileHdr *hdr, quint8 *block, int level, bool connected);

    const quint16 *privateCopy() const { return copy; }

    QLineEdit *field[Words];   // FFR_0, FFR_1, FLOW_0 ... RTP_1
    QTimer *timer;
    TRegFrame frame;

signals:
    void reqClose(QString name, bool saved);

public slots:
    void Quit();
    void Save();
    void Default();
    void Conn(bool up);
    void Test(bool on);
    void TestSet(int bit);
    void TestStt();

private:
    void buildForm();
    void fill();
    void store();

    TDevThread *thr;
    quint8 *block;
    quint16 copy[Words];
};
