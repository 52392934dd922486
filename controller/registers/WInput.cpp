/*
 * Edits the nine codec words of one input: line levels, amplifier gain and automatic gain control
 * (AGC). Dials hold the register codes, while spin boxes and text fields show them in dB or
 * milliseconds; the coupling slots keep a dial and its partner in step, and store() reads the
 * dials, not the partners. The index picks the register numbers and the half of word 1 in use, and
 * the edition has a say in the defaults. The controls must be connected before finish(), since
 * fill() leaves the partners to the dials' signals.
 */
#include "controller/registers/WInput.h"

#include <QCheckBox>
#include <QDial>
#include <QDoubleSpinBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <cmath>
#include <cstring>

#include "controller/registers/TCodecWords.h"
#include "controller/registers/TRegControls.h"
#include "controller/registers/TRegLiveTest.h"
#include "link/TDevThread.h"

namespace {
const int QuietMs = 250;
const int LineMax = 8;           // line level steps of 1.5 dB
const int LineOff = 15;          // line not connected
const int GainMax = 119;         // 0.5 dB steps
const quint8 AmpOff = 0x80;
const quint8 AgcOn = 0x80;

// Rows are chosen by the input index, columns by the word.
const quint8 Reg[2][WInput::Words] = {{22, 18, 16, 30, 31, 105, 106, 35, 29},
                                      {19, 17, 15, 27, 28, 103, 104, 34, 26}};
const quint8 DefNt[WInput::Words] = {0x04, 0xFF, 0x00, 0x80, 0xAB, 0x88, 0x88, 0x44, 0x40};
const quint8 DefLt[3][WInput::Words] = {{0x7C, 0xF0, 0x00, 0x80, 0xAB, 0x88, 0x88, 0x44, 0x40},
                                        {0x7C, 0x0F, 0x00, 0x80, 0xAB, 0x88, 0x88, 0x44, 0x40},
                                        {0x7C, 0xFF, 0x00, 0x80, 0xAB, 0x88, 0x88, 0x44, 0x40}};

// AGC target level n: value in dB and the spin box step that walks the table.
struct AgcLevel
{
    double db;
    double step;
};
// One step up or down from an entry lands in the range of its neighbour: from -14 a step of 2 down
// gives -16, which agcEntry() maps to the entry of -17.
const AgcLevel AgcLevels[8] = {{-5.5, 2.5}, {-8, 2}, {-10, 2}, {-12, 2},
                               {-14, 2}, {-17, 3}, {-20, 3}, {-24, 4}};
// Upper bounds (exclusive) of the typed values that pick entries 7 down to 1.
const double AgcBounds[7] = {-20, -17, -14, -12, -10, -8, -6};

int agcEntry(double x)
{
    // The comparison is strict, so a table value picks its own entry: -17 is not below -17 but is
    // below -14, which gives 7 - 2 = 5.
    for (int i = 0; i < 7; ++i) {
        if (x < AgcBounds[i])
            return 7 - i;
    }
    return 0;
}

// Delay of detection step v up to 7 in ms: 0, 0.5, 1, ... 32.
QString delayText(int v)
{
    // Step 0 computes to 0.25 and is shown as 0; step 4 gives 0.25 * 16 = 4.
    const double ms = 0.25 * std::pow(2.0, v);
    return TRegControls::number(ms < 0.5 ? 0 : ms);
}
} // namespace

WInput::WInput(TDevThread *thr, TDevFileHdr *hdr, quint8 *block, quint8 index, int level, bool connected)
    : WCodecEditor(thr, block, copy, Words, QStringLiteral("InputClass"), QStringLiteral("Input"), QuietMs,
                   connected),
      index(index), nt(TRegFrame::isNt(hdr))
{
    buildForm();
    std::memcpy(copy, block, sizeof copy);
    connectControls();
    // The mapper's output is not connected until the test is armed, so filling the form marks
    // nothing.
    mapControls();
    tabs->setCurrentWidget(tabIn);
    boxLines->setTitle(nt ? tr("Вход приемника") : tr("Вход микрофона"));
    // For LT the group is disabled, not hidden, and store() still writes its state into word 0.
    boxL1->setEnabled(nt);

    TCodecWords::forceRegs(copy, Words, registers(index));
    finish(level);
}

const quint8 *WInput::registers(quint8 index)
{
    // Null for an index above 1, so a caller must be ready for that.
    return index < 2 ? Reg[index] : nullptr;
}

const quint8 *WInput::defaults(quint8 index, bool nt)
{
    // LT indexes above 1 share the third row; NT has one set whatever the index.
    return nt ? DefNt : DefLt[qMin(int(index), 2)];
}

QString WInput::attackText(int v)
{
    // Doubles from 7 at code 0 to 896 at code 7.
    return QString::number(7 << qBound(0, v, 7));
}

QString WInput::decayText(int v)
{
    // Doubles from 50 up to 3200 at code 6; code 7 would give 6400 and is capped at 4000.
    return QString::number(qMin(50 << qBound(0, v, 7), 4000));
}

QString WInput::noiseLvlText(int v)
{
    // Code 1 is -30 and code 31 is -90, in steps of 2 dB.
    return v == 0 ? tr("Откл.") : QString::number(-(2 * v + 28));
}

QString WInput::signalDetText(int v)
{
    return delayText(qBound(0, v, 7));
}

QString WInput::noiseDetText(int v)
{
    // Up to 7 the delay doubles, above that it grows by 64 a step: code 8 is 64 and code 31 is 64
    // * 24 = 1536.
    return v <= 7 ? delayText(qMax(v, 0)) : QString::number(64 * (v - 7));
}

// ---- Form ----

void WInput::buildForm()
{
    tabs = new QTabWidget;
    tabs->setObjectName(QStringLiteral("tabs"));
    tabs->setDocumentMode(true);
    tabIn = new QWidget;
    tabIn->setObjectName(QStringLiteral("tabIn"));
    tabAgc = new QWidget;
    tabAgc->setObjectName(QStringLiteral("tabAgc"));
    buildInputTab();
    buildAgcTab();
    tabs->addTab(tabIn, tr("Вход"));
    tabs->addTab(tabAgc, tr("АРУ"));
    // Agrees with radioPga being checked at the start; enableMode() opens the tab for AGC.
    tabs->setTabEnabled(1, false);
    frame.body->addWidget(tabs);
}

void WInput::buildInputTab()
{
    const QString dB = tr("дБ");
    auto *grid = new QVBoxLayout(tabIn);
    grid->setContentsMargins(2, 2, 2, 2);
    auto *top = new QHBoxLayout;
    auto *bottom = new QHBoxLayout;
    grid->addLayout(top);
    grid->addLayout(bottom);

    QBoxLayout *lines = nullptr;
    boxLines = TRegControls::group("boxLines", tr("Вход приемника"), false, &lines);
    auto *pair = new QHBoxLayout;
    lines->addLayout(pair);
    QBoxLayout *v = nullptr;
    boxL1 = TRegControls::group("boxL1", tr("Дополн."), true, &v);
    // The dial counts steps of attenuation, so it is inverted to have 0 dB on the right. It starts
    // level with the spin box: 8 * -1.5 = -12.
    dialLine1 = TRegControls::addDial(v, {"dialLine1", 0, LineMax, 2, LineMax, true, 1, QStringLiteral("-12"),
                                          QStringLiteral("0"), dB});
    spinLine1 = TRegControls::addSpin(v, "spinLine1", -12, 0, 1.5, -12);
    pair->addWidget(boxL1);
    boxL2 = TRegControls::group("boxL2", tr("Основной"), true, &v);
    dialLine2 = TRegControls::addDial(v, {"dialLine2", 0, LineMax, 2, LineMax, true, 1, QStringLiteral("-12"),
                                          QStringLiteral("0"), dB});
    spinLine2 = TRegControls::addSpin(v, "spinLine2", -12, 0, 1.5, -12);
    pair->addWidget(boxL2);
    top->addWidget(boxLines, 2);

    boxAmp = TRegControls::group("boxAmp", tr("Усилитель"), true, &v);
    radioPga = new QRadioButton(tr("Постоянный"));
    radioPga->setObjectName(QStringLiteral("radioPga"));
    radioPga->setChecked(true);
    radioAgc = new QRadioButton(tr("АРУ"));
    radioAgc->setObjectName(QStringLiteral("radioAgc"));
    checkClip = new QCheckBox(tr("Ограничение"));
    checkClip->setObjectName(QStringLiteral("checkClip"));
    v->addWidget(radioPga);
    v->addWidget(radioAgc);
    v->addWidget(checkClip);
    v->addStretch();
    top->addWidget(boxAmp, 1);

    boxGain = TRegControls::group("boxGain", tr("Усиление"), false, &v);
    dialGain = TRegControls::addDial(v, {"dialGain", 0, GainMax, 8, 0, false, 8, QStringLiteral("0"),
                                         QStringLiteral("59,5"), dB});
    spinGain = TRegControls::addSpin(v, "spinGain", 0, 59.5, 0.5, 0);
    bottom->addWidget(boxGain);
    boxAgcLvl = TRegControls::group("boxAgcLvl", tr("Уровень выхода"), false, &v);
    dialAgcLvl = TRegControls::addDial(v, {"dialAgcLvl", 0, 7, 2, 7, true, 1, QStringLiteral("-24"),
                                           QStringLiteral("-5,5"), dB});
    // Starts on entry 7, as the dial does, and with that entry's step.
    spinAgcLvl = TRegControls::addSpin(v, "spinAgcLvl", -24, -5.5, AgcLevels[7].step, AgcLevels[7].db);
    boxAgcLvl->setEnabled(false);
    bottom->addWidget(boxAgcLvl);
    boxAgcGain = TRegControls::group("boxAgcGain", tr("Макс. усиление"), false, &v);
    dialAgcGain = TRegControls::addDial(v, {"dialAgcGain", 0, GainMax, 8, 0, false, 8, QStringLiteral("0"),
                                            QStringLiteral("59,5"), dB});
    spinAgcGain = TRegControls::addSpin(v, "spinAgcGain", 0, 59.5, 0.5, 0);
    boxAgcGain->setEnabled(false);
    bottom->addWidget(boxAgcGain);
}

void WInput::buildAgcTab()
{
    const QString ms = tr("мс");
    auto *grid = new QVBoxLayout(tabAgc);
    grid->setContentsMargins(2, 2, 2, 2);
    auto *top = new QHBoxLayout;
    auto *bottom = new QHBoxLayout;
    grid->addLayout(top);
    grid->addLayout(bottom);

    // A titled group holding two dial groups side by side.
    auto outer = [top](const char *name, const QString &title) {
        QBoxLayout *v = nullptr;
        QGroupBox *g = TRegControls::group(name, title, false, &v);
        auto *pair = new QHBoxLayout;
        v->addLayout(pair);
        top->addWidget(g);
        return pair;
    };
    auto inner = [](QBoxLayout *into, const char *name, const QString &title, const TRegControls::Dial &d,
                    const char *lineName, const QString &text, QDial **dial, QLineEdit **line) {
        // The text has to suit d.start, since no signal corrects it while the dial stays at its
        // start value.
        QBoxLayout *v = nullptr;
        QGroupBox *g = TRegControls::group(name, title, false, &v);
        *dial = TRegControls::addDial(v, d);
        *line = TRegControls::addText(v, lineName, text);
        into->addWidget(g);
    };
    QBoxLayout *speed = outer("boxSpee", tr("Скорость изменения усиления"));
    inner(speed, "boxDecay", tr("Спад"), {"dialDecay", 0, 7, 2, 0, false, 1, QStringLiteral("50"),
                                           QStringLiteral("4000"), ms},
          "lineDecay", QStringLiteral("50"), &dialDecay, &lineDecay);
    inner(speed, "boxAttack", tr("Нарастание"), {"dialAttack", 0, 7, 2, 0, false, 1, QStringLiteral("7"),
                                                  QStringLiteral("896"), ms},
          "lineAttack", QStringLiteral("7"), &dialAttack, &lineAttack);
    QBoxLayout *delay = outer("boxAgcDelay", tr("Задержка детектирования"));
    inner(delay, "boxNoiseDelay", tr("Шум"), {"dialDetNoise", 0, 31, 4, 0, false, 4, QStringLiteral("0"),
                                               QStringLiteral("1536"), ms},
          "lineDetNoise", QStringLiteral("0"), &dialDetNoise, &lineDetNoise);
    inner(delay, "boxDetSignal", tr("Сигнал"), {"dialDetSignal", 0, 7, 2, 0, false, 1, QStringLiteral("0"),
                                                 QStringLiteral("32"), ms},
          "lineDetSignal", QStringLiteral("0"), &dialDetSignal, &lineDetSignal);
    inner(bottom, "boxNoiseLvl", tr("Отсечка шума"), {"dialNoiseLvl", 0, 31, 4, 31, true, 4, QStringLiteral("-90"),
                                                       tr("Откл."), tr("дБ")},
          "lineNoiseLvl", QStringLiteral("-90"), &dialNoiseLvl, &lineNoiseLvl);
    QBoxLayout *v = nullptr;
    QGroupBox *gate = TRegControls::group("boxNoiseGate", tr("Порог отсечки"), false, &v);
    // The position of a text is the code that store() puts into bits 6 and 7 of word 4.
    const QString gateTexts[4] = {tr("1 дБ"), tr("2 дБ"), tr("3 дБ"), tr("Откл.")};
    for (int i = 0; i < 4; ++i) {
        radioNoiseGate[i] = new QRadioButton(gateTexts[i]);
        radioNoiseGate[i]->setObjectName(QStringLiteral("radioNoiseGate_%1").arg(i));
        v->addWidget(radioNoiseGate[i]);
    }
    radioNoiseGate[0]->setChecked(true);
    v->addStretch();
    bottom->addWidget(gate);
}

void WInput::connectControls()
{
    const auto spinChanged = qOverload<double>(&QDoubleSpinBox::valueChanged);
    connect(dialLine1, &QDial::valueChanged, this, &WInput::DialL1);
    connect(dialLine2, &QDial::valueChanged, this, &WInput::DialL2);
    connect(spinLine1, spinChanged, this, &WInput::SpinL1);
    connect(spinLine2, spinChanged, this, &WInput::SpinL2);
    connect(boxAmp, &QGroupBox::toggled, this, &WInput::ChkAmp);
    connect(radioPga, &QRadioButton::toggled, this, &WInput::ChkPga);
    connect(radioAgc, &QRadioButton::toggled, this, &WInput::ChkAgc);
    connect(dialGain, &QDial::valueChanged, this, &WInput::DialGain);
    connect(spinGain, spinChanged, this, &WInput::SpinGain);
    connect(dialAgcLvl, &QDial::valueChanged, this, &WInput::DialAgcLvl);
    connect(spinAgcLvl, spinChanged, this, &WInput::SpinAgcLvl);
    connect(dialAgcGain, &QDial::valueChanged, this, &WInput::DialAgcGain);
    connect(spinAgcGain, spinChanged, this, &WInput::SpinAgcGain);
    connect(dialAttack, &QDial::valueChanged, this, &WInput::DialAttack);
    connect(dialDecay, &QDial::valueChanged, this, &WInput::DialDecay);
    connect(dialNoiseLvl, &QDial::valueChanged, this, &WInput::DialNoiseLvl);
    connect(dialDetSignal, &QDial::valueChanged, this, &WInput::DialSignalDet);
    connect(dialDetNoise, &QDial::valueChanged, this, &WInput::DialNoiseDet);
}

// Spin boxes are not mapped, because a value typed there moves the dial, and the dial marks the
// word.
void WInput::mapControls()
{
    // Bit 2^k marks word k.
    live->map(dialLine1, 1);
    live->map(boxL1, 1);
    live->map(dialLine2, 2);
    live->map(boxL2, 2);
    live->map(boxAmp, 4);
    live->map(dialGain, 4);
    live->map(dialAgcGain, 8);
    live->map(checkClip, 16);
    live->map(dialNoiseLvl, 16);
    // Choice 0 needs no mapping: picking it unchecks one of the others, whose toggled signal marks
    // the word.
    for (int i = 1; i < 4; ++i)
        live->map(radioNoiseGate[i], 16);
    live->map(dialAttack, 32);
    live->map(dialDecay, 64);
    live->map(dialDetNoise, 128);
    live->map(dialDetSignal, 128);
    // radioPga is left out, since a change of mode in either direction toggles radioAgc.
    live->map(radioAgc, 256);
    live->map(dialAgcLvl, 256);
}

// ---- Block and form ----

void WInput::fill()
{
    // A line level: 0..8, or 15 for a line not connected.
    auto line = [](int n, QGroupBox *box, QDial *dial) {
        // Codes 9 to 14 count as connected and are shown as 8, which store() then writes back.
        box->setChecked(n != LineOff);
        dial->setValue(n == LineOff ? LineMax : qMin(n, LineMax));
    };
    quint8 v = TCodecWords::value(copy[0]);
    // 0x14 gives (0x14 >> 3) & 0x0F = 2, or -3 dB.
    line((v >> 3) & 0x0F, boxL1, dialLine1);
    v = TCodecWords::value(copy[1]);
    // Index 0 uses the low nibble and index 1 the high one; another index shows the line as not
    // connected.
    line(index == 0 ? v & 0x0F : index == 1 ? v >> 4 : LineOff, boxL2, dialLine2);
    v = TCodecWords::value(copy[2]);
    boxAmp->setChecked(!(v & AmpOff));
    // Seven bits reach 127, but the dial's range cuts the value to 119.
    dialGain->setValue(v & 0x7F);
    // The gain sits in bits 1 to 7: 0x80 gives 64, or 32 dB.
    dialAgcGain->setValue(TCodecWords::value(copy[3]) >> 1);
    v = TCodecWords::value(copy[4]);
    dialNoiseLvl->setValue((v >> 1) & 0x1F);
    // v has eight bits, so the index stays within 0 to 3.
    radioNoiseGate[v >> 6]->setChecked(true);
    checkClip->setChecked(v & 0x01);
    dialAttack->setValue((TCodecWords::value(copy[5]) >> 2) & 7);
    dialDecay->setValue((TCodecWords::value(copy[6]) >> 2) & 7);
    v = TCodecWords::value(copy[7]);
    // 0x44 splits into 8 for noise (64 ms) and 4 for signal (4 ms).
    dialDetNoise->setValue(v >> 3);
    dialDetSignal->setValue(v & 7);
    v = TCodecWords::value(copy[8]);
    const bool agc = v & AgcOn;
    // A checked exclusive button cannot be unchecked directly. Going from AGC to fixed gain, this
    // call has no effect and checking radioPga makes the change.
    radioAgc->setChecked(agc);
    radioPga->setChecked(!agc);
    // Called outright, as the buttons emit nothing when their state is unchanged.
    enableMode(agc);
    // The amplifier off leaves no gain group to set.
    if (!boxAmp->isChecked())
        enableNone();
    dialAgcLvl->setValue((v >> 4) & 7);
}

void WInput::store()
{
    // The new values are ORed in, so the old ones have to go first; bits without a control are not
    // carried over.
    TCodecWords::clearValues(copy, Words);
    // Bit 2 is set in both cases. Level 2 gives 0x04 + 0x10 = 0x14, and 0x7C is the same form with
    // level 15, not connected.
    copy[0] |= boxL1->isChecked() ? quint16(0x04 + ((dialLine1->value() & 0x0F) << 3)) : quint16(0x7C);
    // The nibble this input does not use is written as 0xF: level 8 becomes 0xF8 for index 0 and
    // 0x8F for index 1.
    if (!boxL2->isChecked())
        copy[1] |= 0xFF;
    else if (index == 0)
        copy[1] |= quint16(0xF0 + dialLine2->value());
    else if (index == 1)
        copy[1] |= quint16(0x0F + ((dialLine2->value() << 4) & 0xFF));
    // The gain code is kept with the amplifier off: 40 gives 0x28, or 0xA8 when off.
    copy[2] |= quint16((dialGain->value() & 0x7F) + (boxAmp->isChecked() ? 0 : AmpOff));
    copy[3] |= quint16((2 * dialAgcGain->value()) & 0xFF);
    // Choice 0 stands when none of the others is checked.
    int gate = 0;
    for (int i = 1; i < 4; ++i) {
        if (radioNoiseGate[i]->isChecked())
            gate = i;
    }
    // Clipping on, level code 21 and gate choice 2 give 0x01 + 0x2A + 0x80 = 0xAB.
    copy[4] |= quint16((checkClip->isChecked() ? 0x01 : 0) + ((dialNoiseLvl->value() & 0x1F) << 1) + (gate << 6));
    // Bit 7 is set whatever the dial says; code 2 gives 0x88.
    copy[5] |= quint16(0x80 + ((dialAttack->value() & 7) << 2));
    copy[6] |= quint16(0x80 + ((dialDecay->value() & 7) << 2));
    copy[7] |= quint16((dialDetSignal->value() & 7) + ((dialDetNoise->value() << 3) & 0xFF));
    // Level code 4 gives 0x40, or 0xC0 with AGC on.
    copy[8] |= quint16((radioAgc->isChecked() ? AgcOn : 0) + ((dialAgcLvl->value() & 7) << 4));
}

void WInput::enableMode(bool agc)
{
    boxGain->setEnabled(!agc);
    checkClip->setEnabled(agc);
    boxAgcLvl->setEnabled(agc);
    boxAgcGain->setEnabled(agc);
    tabs->setTabEnabled(tabs->indexOf(tabAgc), agc);
}

void WInput::enableNone()
{
    // checkClip is not touched: as a child of boxAmp it is disabled by the unchecking of that
    // group.
    boxGain->setEnabled(false);
    boxAgcLvl->setEnabled(false);
    boxAgcGain->setEnabled(false);
    tabs->setTabEnabled(tabs->indexOf(tabAgc), false);
}

// ---- Frame slots ----

void WInput::Default()
{
    TCodecWords::setValues(copy, Words, defaults(index, nt));
    fill();
}

void WInput::TestStt()
{
    // The copy has to match the controls before the marked words are read from it.
    store();
    live->send(thr, copy, Words, 0, 2);
}

// ---- Coupling ----

void WInput::DialL1(int v) { spinLine1->setValue(-1.5 * v); }
void WInput::DialL2(int v) { spinLine2->setValue(-1.5 * v); }
// The cast cuts toward zero: -4 / -1.5 is 2.67 and gives 2. If that moves the dial, its signal
// sets the spin box to -3; a dial already at the value emits nothing, which ends the exchange.
void WInput::SpinL1(double x) { dialLine1->setValue(int(x / -1.5)); }
void WInput::SpinL2(double x) { dialLine2->setValue(int(x / -1.5)); }
void WInput::DialGain(int v) { spinGain->setValue(0.5 * v); }
// A typed 10.3 gives 20.6, cut to 20, so the dial stands for 10 dB.
void WInput::SpinGain(double x) { dialGain->setValue(int(2 * x)); }
void WInput::DialAgcGain(int v) { spinAgcGain->setValue(0.5 * v); }
void WInput::SpinAgcGain(double x) { dialAgcGain->setValue(int(2 * x)); }

void WInput::ChkAmp(bool on)
{
    // Checking the group enables its children again, so the mode has to be applied afresh.
    if (on)
        enableMode(radioAgc->isChecked());
    else
        enableNone();
}

void WInput::ChkPga(bool on)
{
    // Both buttons emit when the mode changes; acting on the checked one alone runs enableMode()
    // once.
    if (on)
        enableMode(false);
}

void WInput::ChkAgc(bool on)
{
    if (on)
        enableMode(true);
}

void WInput::DialAgcLvl(int v)
{
    if (v < 0 || v > 7)
        return;
    // The step belongs to the entry the box is now on, so that the next click reaches its
    // neighbour.
    spinAgcLvl->setSingleStep(AgcLevels[v].step);
    spinAgcLvl->setValue(AgcLevels[v].db);
}

void WInput::SpinAgcLvl(double x)
{
    const int n = agcEntry(x);
    spinAgcLvl->setSingleStep(AgcLevels[n].step);
    // Snapping -16 to -17 calls this slot again; -17 picks entry 5 as well, so the value stays and
    // the recursion ends.
    spinAgcLvl->setValue(AgcLevels[n].db);
    dialAgcLvl->setValue(n);
}

// The text fields follow their dials one way: they are read-only, and store() takes the codes from
// the dials, so a rounded or capped text does not reach the copy.
void WInput::DialAttack(int v) { lineAttack->setText(attackText(v)); }
void WInput::DialDecay(int v) { lineDecay->setText(decayText(v)); }
void WInput::DialNoiseLvl(int v) { lineNoiseLvl->setText(noiseLvlText(v)); }
void WInput::DialSignalDet(int v) { lineDetSignal->setText(signalDetText(v)); }
void WInput::DialNoiseDet(int v) { lineDetNoise->setText(noiseDetText(v)); }
