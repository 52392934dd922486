/*
 * Edits five codec words that describe one audio output: four sources, each with a routing flag
 * and an attenuation step, and an output stage with a switch and a gain. The private array copy is
 * loaded from the block, fill unpacks its value bytes into the controls and store packs them
 * again. Dial slots refresh the texts at once but leave copy alone until store runs. The edition
 * flag and the index together choose the register numbers and defaults.
 */
#include "controller/registers/WOutput.h"

#include <QDial>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <cstring>

#include "controller/registers/TCodecWords.h"
#include "controller/registers/TRegControls.h"
#include "controller/registers/TRegLiveTest.h"
#include "link/TDevThread.h"

namespace {
const int QuietMs = 250;
const int StepOff = 118;    // source attenuation step that means "off"
const int GainMax = 9;
// A two-bit mask: fill shows the stage as on when either bit is set, and store writes both bits or
// none.
const quint8 OutputOn = 0x09;
const quint8 Routed = 0x80;

// Register numbers by index, NT then LT.
const quint8 RegNt[6][WOutput::Words] = {
    {91, 92, 88, 89, 93}, {84, 85, 81, 82, 86}, {63, 64, 60, 61, 65},
    {70, 71, 67, 68, 72}, {49, 50, 46, 47, 51}, {56, 57, 53, 54, 58}};
// Within each row the first two numbers and the next two are swapped against the NT table, so the
// same dial drives the neighbouring register; the fifth number is the same.
const quint8 RegLt[6][WOutput::Words] = {
    {92, 91, 89, 88, 93}, {85, 84, 82, 81, 86}, {64, 63, 61, 60, 65},
    {71, 70, 68, 67, 72}, {50, 49, 47, 46, 51}, {57, 56, 54, 53, 58}};
// Packed as the words are: 0x96 is a routed source at step 22 (-11 dB), 0x16 the same step
// unrouted.
const quint8 DefNt[6][WOutput::Words] = {
    {0x00, 0x96, 0x00, 0x16, 0x09}, {0x00, 0x16, 0x00, 0x96, 0x09}, {0x00, 0x00, 0x00, 0x00, 0x06},
    {0x00, 0x00, 0x00, 0x00, 0x05}, {0x80, 0x80, 0x80, 0x80, 0x0D}, {0x00, 0x00, 0x00, 0x00, 0x06}};
const quint8 DefLt[6][WOutput::Words] = {
    {0x80, 0x00, 0x00, 0x00, 0x09}, {0x00, 0x00, 0x80, 0x00, 0x09}, {0x80, 0x00, 0x00, 0x00, 0x0D},
    {0x00, 0x00, 0x00, 0x00, 0x05}, {0x80, 0x80, 0x80, 0x80, 0x0D}, {0x00, 0x00, 0x00, 0x00, 0x06}};

// Attenuation in dB of steps 104..117.
const double AttTail[14] = {-52.2, -52.7, -53.7, -54.2, -55.3, -56.7, -58.3,
                            -60.2, -62.7, -64.3, -66.2, -68.7, -72.2, -78.3};
} // namespace

WOutput::WOutput(TDevThread *thr, TDevFileHdr *hdr, quint8 *block, quint8 index, int level, bool connected)
    : WCodecEditor(thr, block, copy, Words, QStringLiteral("OutputClass"), QStringLiteral("Output"), QuietMs,
                   connected),
      index(index), nt(TRegFrame::isNt(hdr))
{
    buildForm();
    std::memcpy(copy, block, sizeof copy);
    connect(dial[0], &QDial::valueChanged, this, &WOutput::Dial1);
    connect(dial[1], &QDial::valueChanged, this, &WOutput::Dial2);
    connect(dial[2], &QDial::valueChanged, this, &WOutput::Dial3);
    connect(dial[3], &QDial::valueChanged, this, &WOutput::Dial4);
    connect(dialAmp, &QDial::valueChanged, this, &WOutput::DialAmp);
    connect(spinAmp, qOverload<int>(&QSpinBox::valueChanged), this, &WOutput::SpinAmp);

    // Dial and box of one source share a word, so they share a change bit, and bit k stands for
    // copy[k]: the third source gives 4, the output stage 16.
    for (int k = 0; k < 4; ++k) {
        live->map(dial[k], 1 << k);
        live->map(box[k], 1 << k);
    }
    live->map(dialAmp, 16);
    live->map(boxAmp, 16);

    // Has to follow the memcpy, which would otherwise overwrite the register numbers with those
    // from the block.
    TCodecWords::forceRegs(copy, Words, registers(index, nt));
    finish(level);
}

const quint8 *WOutput::registers(quint8 index, bool nt)
{
    if (index >= 6)
        return nullptr;
    return nt ? RegNt[index] : RegLt[index];
}

const quint8 *WOutput::defaults(quint8 index, bool nt)
{
    if (index >= 6)
        return nullptr;
    return nt ? DefNt[index] : DefLt[index];
}

QString WOutput::attText(int v)
{
    if (v >= StepOff)
        return tr("Откл.");
    if (v < 0)
        v = 0;
    // Half a dB per step plus an offset that grows by range, then the table. Step 37 gives -18.5,
    // step 38 gives -(19 + 0.1) = -19.1, step 72 gives -36.2, step 99 gives -49.8, and step 104
    // takes the first table entry, -52.2. Steps from 118 up have returned already, so the table
    // index stays within 0..13.
    double x;
    if (v <= 37)
        x = -0.5 * v;
    else if (v <= 71)
        x = -(0.5 * v + 0.1);
    else if (v <= 98)
        x = -(0.5 * v + 0.2);
    else if (v <= 103)
        x = -(0.5 * v + 0.3);
    else
        x = AttTail[v - 104];
    return TRegControls::number(x);
}

void WOutput::buildForm()
{
    static const char *const boxNames[4] = {"box1", "box2", "box3", "box4"};
    static const char *const dialNames[4] = {"dial1", "dial2", "dial3", "dial4"};
    static const char *const lineNames[4] = {"line1", "line2", "line3", "line4"};
    const QString titles[4] = {tr("Приемник 1"), tr("Микрофон 1"), tr("Приемник 2"), tr("Микрофон 2")};

    QBoxLayout *sel = nullptr;
    QGroupBox *selector = TRegControls::group("boxSelector", tr("Селектор сигналов"), false, &sel);
    auto *sources = new QHBoxLayout;
    sel->addLayout(sources);
    for (int k = 0; k < 4; ++k) {
        QBoxLayout *v = nullptr;
        box[k] = TRegControls::group(boxNames[k], titles[k], true, &v);
        // Inverted: step 0 (0 dB) at the right end, "off" at the left.
        dial[k] = TRegControls::addDial(
            v, {dialNames[k], 0, StepOff, 8, StepOff, true, 1.5, tr("Откл."), QStringLiteral("0"), tr("дБ"), true});
        line[k] = TRegControls::addText(v, lineNames[k], tr("Откл."), k == 2 ? Qt::AlignRight : Qt::AlignCenter);
        sources->addWidget(box[k]);
    }
    frame.body->addWidget(selector);
    // The output stage below: dial, end labels and spin box side by side.
    QBoxLayout *a = nullptr;
    boxAmp = TRegControls::group("boxAmp", tr("Усилитель"), true, &a);
    auto *stage = new QHBoxLayout;
    auto *dialCol = new QVBoxLayout;
    dialAmp = TRegControls::addDial(
        dialCol, {"dialAmp", 0, GainMax, 2, 0, false, 1, QStringLiteral("0"), QStringLiteral("9"), tr("дБ")});
    spinAmp = new QSpinBox;
    spinAmp->setObjectName(QStringLiteral("spinAmp"));
    spinAmp->setRange(0, GainMax);
    spinAmp->setAlignment(Qt::AlignCenter);
    stage->addStretch();
    stage->addLayout(dialCol);
    stage->addSpacing(12);
    stage->addWidget(spinAmp, 0, Qt::AlignVCenter);
    stage->addStretch();
    a->addLayout(stage);
    frame.body->addWidget(boxAmp);
    frame.body->addStretch();
}

void WOutput::fill()
{
    for (int k = 0; k < 4; ++k) {
        const quint8 v = TCodecWords::value(copy[k]);
        box[k]->setChecked(v & Routed);
        // Seven bits can hold up to 127; steps 119 to 127 are shown as 118, "off", and are stored
        // as 118 afterwards.
        dial[k]->setValue(qMin(v & 0x7F, StepOff));
    }
    const quint8 v = TCodecWords::value(copy[4]);
    boxAmp->setChecked(v & OutputOn);
    // The gain sits in the high four bits, which reach 15, so values above 9 are cut to the dial's
    // end: 0xC9 shows 9.
    dialAmp->setValue(qMin(v >> 4, GainMax));
}

void WOutput::store()
{
    // The values are ORed in below, so old bits must be cleared first or they would mix with the
    // new ones.
    TCodecWords::clearValues(copy, Words);
    // Unchecking a source drops only the routing bit and keeps its step: step 22 is stored as 0x96
    // when routed and 0x16 when not.
    for (int k = 0; k < 4; ++k)
        copy[k] |= quint16((dial[k]->value() & 0x7F) | (box[k]->isChecked() ? Routed : 0));
    // Gain 9 with the stage on gives 0x90 | 0x09 = 0x99.
    copy[4] |= quint16(((dialAmp->value() << 4) & 0xFF) | (boxAmp->isChecked() ? OutputOn : 0));
}

void WOutput::Default()
{
    TCodecWords::setValues(copy, Words, defaults(index, nt));
    fill();
}

void WOutput::TestStt()
{
    // Brings copy up to date with the controls first, since send works from copy.
    store();
    live->send(thr, copy, Words, 0, 2);
}

void WOutput::Dial1(int v) { line[0]->setText(attText(v)); }
void WOutput::Dial2(int v) { line[1]->setText(attText(v)); }
void WOutput::Dial3(int v) { line[2]->setText(attText(v)); }
void WOutput::Dial4(int v) { line[3]->setText(attText(v)); }
// Dial and spin box set each other without looping, because Qt emits valueChanged only when the
// value really changes; both have the range 0 to 9.
void WOutput::DialAmp(int v) { spinAmp->setValue(v); }
void WOutput::SpinAmp(int v) { dialAmp->setValue(v); }
