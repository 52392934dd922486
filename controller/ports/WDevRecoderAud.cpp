/*
 * Edits five codec words: four source levels, each with an on/off group and an attenuation dial,
 * and one amplifier gain with a dial and a spin box. The wordOf table maps a screen group to its
 * record word, so derived pages can order the words differently while the code stays the same.
 * Loading reads just the low byte of a word; storing builds the whole word again, register number
 * included. Dial changes reach the text boxes through the four Dial slots.
 */
#include "controller/ports/WDevRecoderAud.h"

#include <QDial>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QSpinBox>

namespace {
// Codec register of each word of the record.
const quint8 Registers[5] = {0x31, 0x32, 0x2E, 0x2F, 0x33};
// Index into both Registers and the record's words. The sources use words 0 to 3.
const int AmpWord = 4;
const quint8 SourceOn = 0x80;
const quint8 AmpOn = 0x09;   // bits 0 and 3
// Attenuation of positions 104..117, dB.
const double Steps[14] = {-52.2, -52.7, -53.7, -54.2, -55.3, -56.7, -58.3,
                          -60.2, -62.7, -64.3, -66.2, -68.7, -72.2, -78.3};
}

QString WDevRecoderAud::txtDb(int v)
{
    if (v > 117)
        return tr("Откл.");
    if (v <= 0)
        return QStringLiteral("0");
    if (v >= 104)
        return QString::number(Steps[v - 104], 'g', 6);
    // Below 104 a position is half a decibel plus a correction that grows in stages: 37 gives
    // -18.5, 38 gives -19.1, 72 gives -36.2 and 103 gives -51.8. From 104 on the steps are uneven
    // and come from the table.
    const double c = v >= 99 ? 0.3 : v >= 72 ? 0.2 : v >= 38 ? 0.1 : 0.0;
    return QString::number(-(v * 0.5 + c), 'g', 6);
}

WDevRecoderAud::WDevRecoderAud(QWidget *parent, int level, int n, const int (&words)[Sources])
    : WDevRadioPage(parent, level, n)
{
    // The entries have to be distinct and within 0 to 3: they index Registers, and word 4 belongs
    // to the amplifier.
    for (int g = 0; g < Sources; ++g)
        wordOf[g] = words[g];
    auto *form = new QWidget(this);
    form->setFixedWidth(width());
    form->setContentsMargins(2, 2, 2, 2);
    auto *grid = new QGridLayout(form);
    grid->setContentsMargins(2, 7, 2, 2);
    grid->setHorizontalSpacing(0);
    grid->setVerticalSpacing(7);
    for (int c = 0; c < 4; ++c)
        grid->setColumnMinimumWidth(c, share(0.25));
    const QString titles[Sources] = {tr("Приемник") + QStringLiteral(" 1"), tr("Микрофон") + QStringLiteral(" 1"),
                                     tr("Приемник") + QStringLiteral(" 2"), tr("Микрофон") + QStringLiteral(" 2")};
    for (int g = 0; g < Sources; ++g)
        grid->addWidget(sourceGroup(form, titles[g], Group(g)), 0, g, Qt::AlignCenter);
    grid->addWidget(ampBox(form), 1, 0, Qt::AlignCenter);
    form->setFixedHeight(form->sizeHint().height());
    // Needs all groups and the amplifier box to exist, as it writes to their controls. The dials
    // are not connected yet, so setDefault fills the text boxes itself.
    setDefault();
    connect(dials[Rx1], &QDial::valueChanged, this, &WDevRecoderAud::DialRx0);
    connect(dials[Mic1], &QDial::valueChanged, this, &WDevRecoderAud::DialMic0);
    connect(dials[Rx2], &QDial::valueChanged, this, &WDevRecoderAud::DialRx1);
    connect(dials[Mic2], &QDial::valueChanged, this, &WDevRecoderAud::DialMic1);
    // The two connections do not loop: setValue with the current value emits no signal.
    connect(ampDialW, &QDial::valueChanged, ampSpinW, &QSpinBox::setValue);
    connect(ampSpinW, QOverload<int>::of(&QSpinBox::valueChanged), ampDialW, &QDial::setValue);
    setObjectName(tr("Аудио"));
    addWidget(form);
}

// The three-column grid of a level group, the amplifier's included.
QGridLayout *WDevRecoderAud::groupGrid(QGroupBox *box) const
{
    auto *grid = new QGridLayout(box);
    grid->setContentsMargins(2, 2, 2, 2);
    grid->setSpacing(2);
    const int column = share(0.25);
    // With a page width of 400 the group column is 98, split into 19, 58 and 19.
    grid->setColumnMinimumWidth(0, int(column * 0.2));
    grid->setColumnMinimumWidth(1, int(column * 0.6));
    grid->setColumnMinimumWidth(2, int(column * 0.2));
    return grid;
}

QGroupBox *WDevRecoderAud::sourceGroup(QWidget *form, const QString &title, Group g)
{
    auto *box = new QGroupBox(title, form);
    box->setCheckable(true);
    QGridLayout *grid = groupGrid(box);
    values[g] = new QLabel(box);
    values[g]->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    values[g]->setAlignment(Qt::AlignCenter);
    values[g]->setFixedSize(40, 20);
    grid->addWidget(values[g], 0, 0, 1, 3, Qt::AlignCenter);
    // Shares a cell with the value box, which spans all three columns; the box is centred and the
    // unit sits in the last column.
    grid->addWidget(new QLabel(tr("дБ"), box), 0, 2, Qt::AlignLeft);
    auto *d = new QDial(box);
    d->setFixedSize(60, 60);
    d->setRange(0, Off);
    d->setSingleStep(1);
    d->setPageStep(8);
    d->setTracking(true);
    // The value is an attenuation, so the dial is mirrored: 118 (off) lies at the left end and 0
    // at the right, as the captions below it say. Keys and wheel are inverted to match.
    d->setInvertedAppearance(true);
    d->setInvertedControls(true);
    d->setNotchesVisible(true);
    d->setNotchTarget(1.5);
    d->setValue(Off);
    dials[g] = d;
    grid->addWidget(d, 1, 0, 1, 3, Qt::AlignHCenter);
    // Wider than the first column: it may reach into the second.
    grid->addWidget(new QLabel(tr("Откл."), box), 2, 0, 1, 2, Qt::AlignLeft);
    grid->addWidget(new QLabel(QStringLiteral("0"), box), 2, 2, Qt::AlignLeft);
    groups[g] = box;
    return box;
}

QGroupBox *WDevRecoderAud::ampBox(QWidget *form)
{
    amp = new QGroupBox(tr("Усилитель"), form);
    amp->setCheckable(true);
    QGridLayout *grid = groupGrid(amp);
    ampSpinW = new QSpinBox(amp);
    ampSpinW->setRange(0, AmpMax);
    ampSpinW->setFixedSize(40, 20);
    grid->addWidget(ampSpinW, 0, 0, 1, 3, Qt::AlignCenter);
    grid->addWidget(new QLabel(tr("дБ"), amp), 0, 2, Qt::AlignLeft);
    ampDialW = new QDial(amp);
    ampDialW->setFixedSize(60, 60);
    ampDialW->setRange(0, AmpMax);
    ampDialW->setSingleStep(1);
    ampDialW->setPageStep(2);
    ampDialW->setTracking(true);
    ampDialW->setNotchesVisible(true);
    ampDialW->setNotchTarget(1.0);
    grid->addWidget(ampDialW, 1, 0, 1, 3, Qt::AlignHCenter);
    grid->addWidget(new QLabel(QStringLiteral("0"), amp), 2, 0, Qt::AlignRight);
    grid->addWidget(new QLabel(QStringLiteral("9"), amp), 2, 2, Qt::AlignLeft);
    return amp;
}

// The Dial slots number the radios from 0, the groups from 1: DialRx0 serves Rx1.
void WDevRecoderAud::DialRx0(int v)
{
    values[Rx1]->setText(txtDb(v));
}

void WDevRecoderAud::DialMic0(int v)
{
    values[Mic1]->setText(txtDb(v));
}

void WDevRecoderAud::DialRx1(int v)
{
    values[Rx2]->setText(txtDb(v));
}

void WDevRecoderAud::DialMic1(int v)
{
    values[Mic2]->setText(txtDb(v));
}

void WDevRecoderAud::setCfg(const quint8 *rec)
{
    for (int g = 0; g < Sources; ++g) {
        // Words are little-endian, so the even byte is the value: bit 7 switches the source on,
        // bits 0 to 6 hold the position. Those bits can reach 127, so positions above 118 are cut
        // to 118 and are stored that way on the next save.
        const quint8 low = rec[2 * wordOf[g]];
        groups[g]->setChecked(low & SourceOn);
        dials[g]->setValue(qMin(low & 0x7F, int(Off)));
    }
    const quint8 low = rec[2 * AmpWord];
    // Either of the two bits shows the amplifier as on, while getCfg writes both or neither. The
    // gain in the high four bits is limited to 9.
    amp->setChecked(low & AmpOn);
    ampDialW->setValue(qMin(low >> 4, int(AmpMax)));
}

bool WDevRecoderAud::getCfg(quint8 *rec)
{
    for (int g = 0; g < Sources; ++g) {
        const int w = wordOf[g];
        // Word 0 with the group on and the dial at 104 becomes 0x31E8: register 0x31, then 0x80 |
        // 0x68.
        setWord(rec, 2 * w,
                quint16((Registers[w] << 8) | (groups[g]->isChecked() ? SourceOn : 0) | dials[g]->value()));
    }
    // A gain of 5 with the amplifier on gives 0x3359. Bits 1 and 2 are written as 0 whatever was
    // loaded.
    setWord(rec, 2 * AmpWord,
            quint16((Registers[AmpWord] << 8) | (ampDialW->value() << 4) | (amp->isChecked() ? AmpOn : 0)));
    return true;
}

void WDevRecoderAud::setDefault()
{
    for (int g = 0; g < Sources; ++g) {
        groups[g]->setChecked(true);
        dials[g]->setValue(0);
    }
    amp->setChecked(true);
    ampDialW->setValue(0);
    ampSpinW->setValue(0);
    // Called directly because a dial already at 0 emits no valueChanged, and during construction
    // the slots are not connected.
    DialRx0(0);
    DialMic0(0);
    DialRx1(0);
    DialMic1(0);
}
