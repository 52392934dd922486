#pragma once

#include <QWidget>

#include "controller/registers/TRegFrame.h"

class QDial;
class QLineEdit;
class QRadioButton;
class TDevThread;
class TRegLiveTest;

// Editor of the LT amplifier block: the gain code and the modulation type,
// two words whose high bytes are the amplifier's command bytes.
class WAmp : public QWidget
{
    Q_OBJECT
public:
    static const int Words = 2;

    WAmp(TDevThread *thr, quint8 *block, int level, bool connected);

    // The gain of code c in dB; codes above 63 show 29.5.
    static QString gainText(int c);

    const quint16 *privateCopy() const { return copy; }

    QDial *dialGain;
    QLineEdit *lineGain;
    QRadioButton *radioFLM;
    QRadioButton *radioPWM;
    TRegFrame frame;
    TRegLiveTest *live;

signals:
    void reqClose(QString name, bool saved);

public slots:
    void Quit();
    void Save();
    void Default();
    void Test(bool on);
    void TestSet(int bit);
    void TestStt();
    void Conn(bool up);
    void setGain(int value);

private:
    void buildForm();
    void fill();
    void store();

    TDevThread *thr;
    quint8 *block;
    quint16 copy[Words];
};
