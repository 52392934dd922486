/*
 * Maps an encoder record of five words to the controls and back, working on the caller's block
 * without a copy. setCfg loads the controls and getCfg packs them; Save stores on request, while
 * at level 0 the constructor stores the defaults at once. The rate limits the packet: cap turns
 * its code into a frame count and ChgRate turns that into the maximum of the duration box, so the
 * rate has to be set before the duration.
 */
#include "controller/ports/WDevEncoder.h"

#include <QComboBox>
#include <QSpinBox>

#include "controller/ports/WDevRadioPage.h"

namespace {
const int GainMax = 255;
const int GainShift = 7;
const quint16 GainMask = 0x7FFF;
const int DefaultGain = 126;
const uint DefaultRate = 12;

// Rate items in combo order: text and rate code.
struct RateItem
{
    const char *text;
    uint code;
};
// Combo position and code differ: the 128 item comes last but has code 10, so the code is taken
// from the item data.
const RateItem RateItems[] = {{" 6.0 ", 1}, {" 6.1 ", 2}, {" 7.2 ", 3},       {" 8.0 ", 4},
                              {"11.0 ", 5}, {"11.8 ", 6}, {"15.0 ", 7},       {"17.6 ", 8},
                              {"18.2 ", 9}, {"A-Law 64 ", 11}, {"Mu-Law 64 ", 12}, {"128 ", 10}};

}

WDevEncoder::WDevEncoder(TDevThread *thr, quint8 *block, quint8 port, int level, const Edition &ed)
    : WDevCodecWin(thr, QStringLiteral(":/images/encoder.png"), level, 0.65), block(block), port(port),
      defaultControl(ed.control)
{
    auto combo = [this] {
        auto *c = new QComboBox;
        c->setFixedSize(comboWidth(), RowHeight);
        return c;
    };
    auto spin = [this](int max, int step) {
        auto *s = new QSpinBox;
        s->setRange(0, max);
        s->setSingleStep(step);
        s->setFixedSize(spinWidth(), RowHeight);
        return s;
    };
    control = combo();
    control->addItem(tr("Постоянный"), 0u);
    control->addItem(tr("Управление по") + QString::fromUtf8(ed.lineSuffix), 1u);
    addRow(tr("Управление работой") + QLatin1Char(':'), control);
    rate = combo();
    rate->addItem(tr("Отключено"), 0u);
    for (const RateItem &r : RateItems)
        rate->addItem(QString::fromLatin1(r.text) + tr("кбит/с"), r.code);
    addRow(tr("Режим кодирования") + QLatin1Char(':'), rate);
    dur = spin(0, FrameMs);
    addRow(tr("Длительность аудио пакета") + QStringLiteral(", ") + tr("мс") + QLatin1Char(':'), dur);
    const bool extra = extraShown(level);
    voice = combo();
    voice->addItem(tr("Отключено"), 0u);
    voice->addItem(tr("Режим") + QStringLiteral(" VAD"), 1u);
    voice->addItem(tr("Режим") + QStringLiteral(" VBR"), 2u);
    addRow(tr("Голосовое управление") + QLatin1Char(':'), voice, extra);
    vad = spin(GainMax, 1);
    addRow(tr("Усиление") + QStringLiteral(" VAD, 0..255:"), vad, extra);
    noise = combo();
    noise->addItem(tr("Отключен"), 0u);
    noise->addItem(tr("Включен"), 1u);
    addRow(tr("Шумоподавитель") + QLatin1Char(':'), noise, extra);
    anc = spin(GainMax, 1);
    addRow(tr("Усиление") + QStringLiteral(" ANC, 0..255:"), anc, extra);
    // activated fires only on a user's choice, so code that sets the rate itself calls ChgRate
    // afterwards.
    connect(rate, QOverload<int>::of(&QComboBox::activated), this, &WDevEncoder::ChgRate);

    if (level == 0) {
        Default();
        getCfg(block);
    } else {
        setCfg(block);
    }
    finishConstruction(level);
}

WDevEncoder::~WDevEncoder() = default;

int WDevEncoder::cap(uint code) const
{
    if (code >= uint(Rates))
        return -1;
    // Whole frames that fit in 4000 bits: code 12 has 1280 bits a frame, giving 3, and code 1 has
    // 120, giving 33. Code 0 has no bits and must not reach the division.
    return bits[code] ? quint8(PacketBits / bits[code]) : 0;
}

void WDevEncoder::ChgRate(int index)
{
    // An item without a code in the table has no packet: the maximum is 0.
    dur->setMaximum(qMax(cap(rate->itemData(index).toUInt()), 0) * FrameMs);
}

void WDevEncoder::setCfg(quint8 *rec)
{
    const quint16 w0 = WDevRadioPage::word(rec, 0);
    WDevRadioPage::setComboData(control, w0 & 1);
    WDevRadioPage::setComboData(voice, (w0 >> 1) & 3);
    WDevRadioPage::setComboData(noise, (w0 >> 3) & 1);
    const quint16 code = WDevRadioPage::word(rec, 2);
    WDevRadioPage::setComboData(rate, code);
    ChgRate(rate->currentIndex());
    // A stored code outside the table has no cap: the duration is left as stored.
    const int n = cap(code);
    quint16 d = WDevRadioPage::word(rec, 4);
    // A count above the cap is reduced in the record too, before any Save: code 12 with 5 frames
    // becomes 3, shown as 60 ms.
    if (n >= 0 && d > n) {
        d = quint16(n);
        WDevRadioPage::setWord(rec, 4, d);
    }
    dur->setValue(d * FrameMs);
    vad->setValue((WDevRadioPage::word(rec, 6) >> GainShift) & 0xFF);
    anc->setValue((WDevRadioPage::word(rec, 8) >> GainShift) & 0xFF);
}

void WDevEncoder::getCfg(quint8 *rec) const
{
    // Bit 0 is the control, bits 1 and 2 the voice mode, bit 3 the noise suppressor; higher bits
    // are written as zero. Line control, VAD and suppressor together give 1 + 2 + 8 = 11.
    const quint16 w0 = quint16((WDevRadioPage::comboData(control) & 1) | ((WDevRadioPage::comboData(voice) & 3) << 1) |
                               ((WDevRadioPage::comboData(noise) & 1) << 3));
    WDevRadioPage::setWord(rec, 0, w0);
    WDevRadioPage::setWord(rec, 2, WDevRadioPage::comboData(rate));
    WDevRadioPage::setWord(rec, 4, quint16(dur->value() / FrameMs));
    // The gain sits in bits 7 to 14: 126 is stored as 16128, and setCfg shifts it back.
    WDevRadioPage::setWord(rec, 6, quint16((vad->value() << GainShift) & GainMask));
    WDevRadioPage::setWord(rec, 8, quint16((anc->value() << GainShift) & GainMask));
}

void WDevEncoder::Save()
{
    getCfg(block);
    saved();
}

void WDevEncoder::Default()
{
    WDevRadioPage::setComboData(control, defaultControl);
    WDevRadioPage::setComboData(voice, 0);
    WDevRadioPage::setComboData(noise, 0);
    WDevRadioPage::setComboData(rate, DefaultRate);
    // Raises the maximum to 60 ms for code 12; under the maximum of 0 left by a disabled rate, the
    // 20 ms set next would be cut to 0.
    ChgRate(rate->currentIndex());
    dur->setValue(FrameMs);
    vad->setValue(DefaultGain);
    anc->setValue(DefaultGain);
}
