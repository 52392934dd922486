/*
 * Edits the two words of an amplifier block through a gain dial and a pair of modulation buttons.
 * The constructor copies the block, connects the controls and then lets finish() fill the form or
 * write the defaults. From there fill() carries the copy into the controls and store() the
 * controls into the copy; a live test stores first and then sends the words marked as changed.
 */
#include "controller/registers/WAmp.h"

#include <QDial>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <cstring>

#include "controller/registers/TRegControls.h"
#include "controller/registers/TRegLiveTest.h"
#include "link/TDevThread.h"

namespace {
const int QuietMs = 200;
const int GainMax = 63;
const quint16 DefaultGain = 0x2A00;   // code 42, 15 dB
const quint16 SigmaDelta = 0xD600;
const quint16 PulseWidth = 0xD500;

// Indexed by the 6-bit gain code, in dB; the steps are uneven, so the value is looked up rather
// than computed.
const double Gain[GainMax + 1] = {
    -141.5, -72.8, -70.3, -66.8, -64.3, -60.8, -58.3, -54.7,
    -52.2, -48.7, -46.2, -42.7, -40.2, -36.7, -34.2, -30.6,
    -28.1, -25.6, -23.7, -22.1, -19.6, -17.6, -16, -13.4,
    -11.5, -9.8, -7.2, -5.2, -3.5, -1.6, 0.3, 2.5,
    3.6, 4.6, 5.6, 6.9, 8, 9.1, 10.1, 11.1,
    12.9, 14, 15, 16.6, 18.1, 19.5, 20.5, 21.2,
    21.6, 22, 22.4, 22.9, 23.4, 23.9, 24.4, 24.9,
    25.4, 25.9, 26.5, 27, 27.6, 28.2, 28.8, 29.5};
} // namespace

WAmp::WAmp(TDevThread *thr, quint8 *block, int level, bool connected)
    : WCodecEditor(thr, block, copy, Words, QStringLiteral("AmpClass"), QStringLiteral("Amp"), QuietMs, connected)
{
    buildForm();
    std::memcpy(copy, block, sizeof copy);
    // Connected before finish(), so that filling the dial also updates the text field.
    connect(dialGain, &QDial::valueChanged, this, &WAmp::setGain);

    // Bit 1 marks word 0 and bit 2 marks word 1.
    live->map(dialGain, 1);
    live->map(radioFLM, 2);
    live->map(radioPWM, 2);

    // Last, because it leads to the virtual fill(), which needs the controls and the copy.
    finish(level);
}

QString WAmp::gainText(int c)
{
    // Code 42 gives "15"; a code below 0 is shown as code 0.
    return TRegControls::number(Gain[qBound(0, c, GainMax)]);
}

void WAmp::buildForm()
{
    QBoxLayout *g = nullptr;
    QGroupBox *boxGain = TRegControls::group("boxGain", tr("Усиление"), false, &g);
    dialGain = TRegControls::addDial(
        g, {"dialGain", 0, GainMax, 8, 0, false, 4, tr("Откл."), QStringLiteral("29,5"), tr("дБ")});
    const QString gainHelp = tr("Коэффициент передачи усилителя НЧ");
    dialGain->setStatusTip(gainHelp);
    dialGain->setWhatsThis(gainHelp);
    // The text matches code 0, the dial's start: filling with code 0 changes nothing and so emits
    // no signal.
    lineGain = TRegControls::addText(g, "lineGain", QStringLiteral("-141.5"), Qt::AlignRight);

    QBoxLayout *m = nullptr;
    QGroupBox *boxMod = TRegControls::group("boxMod", tr("Тип модуляции"), false, &m);
    // Both buttons become children of boxMod, which makes them exclude each other.
    auto radio = [m](const char *name, const QString &text, const QString &help) {
        auto *r = new QRadioButton(text);
        r->setObjectName(QString::fromLatin1(name));
        r->setStatusTip(help);
        r->setWhatsThis(help);
        m->addWidget(r);
        return r;
    };
    radioFLM = radio("radioFLM", tr("СДМ"), tr("Режим сигма-дельта модуляции"));
    radioPWM = radio("radioPWM", tr("ШИМ"), tr("Режим широтно-импульсной модуляции"));
    m->addStretch();

    auto *row = new QHBoxLayout;
    row->addWidget(boxGain);
    row->addWidget(boxMod);
    frame.body->addLayout(row);
    frame.body->addStretch();
}

void WAmp::fill()
{
    // Bits 8 to 13 hold the code: 0x2A00 gives 0x2A, or 42. The two bits above are masked off.
    dialGain->setValue((copy[0] >> 8) & 0x3F);
    if ((copy[1] >> 8) == (PulseWidth >> 8)) {
        radioPWM->setChecked(true);
        return;
    }
    // An unknown modulation byte is taken as sigma-delta, in the copy only.
    if ((copy[1] >> 8) != (SigmaDelta >> 8))
        copy[1] = SigmaDelta;
    radioFLM->setChecked(true);
}

void WAmp::store()
{
    // The word is rebuilt whole, so its low byte and its two top bits come out zero.
    copy[0] = quint16((dialGain->value() & 0x3F) << 8);
    if (radioFLM->isChecked())
        copy[1] = SigmaDelta;
    else if (radioPWM->isChecked())
        copy[1] = PulseWidth;
}

void WAmp::Default()
{
    copy[0] = DefaultGain;
    copy[1] = SigmaDelta;
    // Only the copy and the form change; the block is not written here.
    fill();
}

void WAmp::TestStt()
{
    store();
    // Only the high byte of each word: the amplifier's command byte.
    live->send(thr, copy, Words, 1, 1);
}

void WAmp::setGain(int value)
{
    lineGain->setText(gainText(value));
}
