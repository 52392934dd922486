/*
 * Edits one six-byte decoder record through a private copy. setCfg moves the copy into the
 * controls and getCfg moves the controls back; the caller's block changes only in Save and, at
 * level 0, in the constructor, which stores the defaults at once. The word at 0 selects the mode,
 * and the word at 2 is a frame count that serves as duration or as limit depending on that mode.
 */
#include "controller/ports/WDevDecoder.h"

#include <QComboBox>
#include <QSpinBox>
#include <cstring>

#include "controller/ports/WDevRadioPage.h"

namespace {
const int MinMs = 20;
const int MaxMs = 180;
const int AdaptiveDurationMs = 20;   // shown while the duration is not used
const int FixedLimitMs = 160;
// Fixed mode with 2 frames, that is 40 ms. The third word has no control, so apart from this reset
// it passes through unchanged.
const quint16 Defaults[3] = {0, 2, 0};

QSpinBox *msBox(int width)
{
    auto *b = new QSpinBox;
    b->setRange(MinMs, MaxMs);
    b->setSingleStep(WDevDecoder::FrameMs);
    b->setFixedSize(width, 20);
    return b;
}
}

WDevDecoder::WDevDecoder(TK526 *, TDevThread *thr, quint8 *block, quint8 ch, int level)
    : WDevCodecWin(thr, QStringLiteral(":/images/decoder.png"), level, 0.70), ch(ch), block(block),
      copy(new quint8[RecordSize])
{
    std::memcpy(copy.get(), block, RecordSize);
    mode = new QComboBox;
    mode->addItem(tr("Фиксированный"), 0u);
    mode->addItem(tr("Адаптивный"), 1u);
    mode->setFixedSize(comboWidth(), RowHeight);
    addRow(tr("Управление длительностью буфера") + QLatin1Char(':'), mode);
    dur = msBox(spinWidth());
    addRow(tr("Длительность буфера") + QStringLiteral(" , 20..180 ") + tr("мс") + QLatin1Char(':'), dur);
    lim = msBox(spinWidth());
    addRow(tr("Ограничение длительности буфера") + QStringLiteral(" , 20..180 ") + tr("мс") + QLatin1Char(':'), lim);
    connect(mode, QOverload<int>::of(&QComboBox::currentIndexChanged), this, &WDevDecoder::ChgMode);

    if (level == 0) {
        setDefaults();
        setCfg();
        getCfg();
        std::memcpy(block, copy.get(), RecordSize);
    } else {
        setCfg();
    }
    finishConstruction(level);
}

WDevDecoder::~WDevDecoder() = default;

void WDevDecoder::setDefaults()
{
    for (int i = 0; i < 3; ++i)
        WDevRadioPage::setWord(copy.get(), 2 * i, Defaults[i]);
}

void WDevDecoder::setCfg()
{
    quint8 *c = copy.get();
    const bool adaptive = WDevRadioPage::word(c, 0) & 1;
    WDevRadioPage::setComboData(mode, adaptive ? 1 : 0);
    // A zero count lies below the 20 ms minimum of the boxes, so it becomes one frame.
    if (WDevRadioPage::word(c, 2) == 0)
        WDevRadioPage::setWord(c, 2, 1);
    const int ms = WDevRadioPage::word(c, 2) * FrameMs;
    // The count goes to the box the mode uses and the other shows a constant: an adaptive record
    // with 3 frames gives limit 60 and duration 20.
    dur->setValue(adaptive ? AdaptiveDurationMs : ms);
    lim->setValue(adaptive ? ms : FixedLimitMs);
    // Called directly because currentIndexChanged stays silent when the index does not change.
    ChgMode(mode->currentIndex());
}

void WDevDecoder::getCfg()
{
    quint8 *c = copy.get();
    const bool adaptive = WDevRadioPage::comboData(mode) & 1;
    WDevRadioPage::setWord(c, 0, adaptive ? 1 : 0);
    // Integer division drops a typed part frame: 50 ms is stored as 2 frames.
    WDevRadioPage::setWord(c, 2, quint16((adaptive ? lim : dur)->value() / FrameMs));
}

void WDevDecoder::ChgMode(int index)
{
    const bool adaptive = mode->itemData(index).toUInt() != 0;
    dur->setEnabled(!adaptive);
    lim->setEnabled(adaptive);
}

void WDevDecoder::Save()
{
    getCfg();
    std::memcpy(block, copy.get(), RecordSize);
    saved();
}

void WDevDecoder::Default()
{
    setDefaults();
    setCfg();
}

void WDevDecoder::TestStt()
{
    getCfg();
}
