/*
 * Builds the form for TTL, the ToS bits and an optional MTU, and moves their values between the
 * widgets and a channel record. The offsets passed to the constructor decide where each word lies,
 * and a negative offset for the MTU or the ToS copy leaves that word out. setCfg splits the ToS
 * word over a combo box and three check boxes; getCfg joins them again and accepts whatever the
 * widgets hold.
 */
#include "controller/network/WDevNetIpPage.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QSpinBox>

namespace {
const int MinMtu = 576;
const int MaxMtu = 1500;
const int MinTtl = 1;
const int MaxTtl = 255;
const int DefaultTtl = 127;
const int TosFirstBit = 3;

struct PrecedenceItem
{
    const char *word;   // translated; null: the pattern is the whole text
    const char *pattern;
};
const PrecedenceItem Precedences[8] = {
    {QT_TRANSLATE_NOOP("WDevNetIpPage", "обычный"), " [000]"},
    {QT_TRANSLATE_NOOP("WDevNetIpPage", "приоритетный"), " [001]"},
    {QT_TRANSLATE_NOOP("WDevNetIpPage", "незамедлительно"), " [010]"},
    {QT_TRANSLATE_NOOP("WDevNetIpPage", "срочно"), " [011]"},
    {QT_TRANSLATE_NOOP("WDevNetIpPage", "сверхсрочно"), " [100]"},
    {nullptr, "CRITIC/ECP [101]"},
    {QT_TRANSLATE_NOOP("WDevNetIpPage", "межсетевое управление"), " [110]"},
    {QT_TRANSLATE_NOOP("WDevNetIpPage", "управление сетью"), " [111]"},
};
} // namespace

WDevNetIpPage::WDevNetIpPage(QWidget *parent, quint8 channel, const Layout &layout)
    : WDevNetPage(parent, channel), at(layout)
{
    auto *box = new QWidget(this);
    new QGridLayout(box);
    // Without an MTU offset the pointer stays null, which is what the other methods test before
    // they touch the field.
    if (at.mtuOffset >= 0) {
        mtu = new QSpinBox(box);
        setCountForm(mtu, MinMtu, MaxMtu);
        addRow(box, QStringLiteral("MTU, IP ") + tr("пакета") + QStringLiteral(", 576..1500"), mtu);
    }
    ttl = new QSpinBox(box);
    setCountForm(ttl, MinTtl, MaxTtl);
    addRow(box, QStringLiteral("TTL, IP ") + tr("пакета") + QStringLiteral(", 1..255"), ttl);
    precedence = new QComboBox(box);
    for (int i = 0; i < 8; ++i) {
        const PrecedenceItem &p = Precedences[i];
        // The items go in by value, 0 to 7, so the combo index is itself the precedence code.
        precedence->addItem(p.word ? tr(p.word) + QLatin1String(p.pattern) : QLatin1String(p.pattern), i);
    }
    const QString tos = tr("Поле") + QStringLiteral(" ToS, ");
    addRow(box, tos + tr("биты") + QStringLiteral("[2..0]"), precedence);
    const char *const meanings[3] = {QT_TR_NOOP("Малая задержка"), QT_TR_NOOP("Высокая пропускная способность"),
                                     QT_TR_NOOP("Высокая надежность")};
    for (int b = 0; b < 3; ++b) {
        tosBits[b] = new QCheckBox(box);
        addRow(box, tos + tr("бит") + QStringLiteral("[%1] - ").arg(TosFirstBit + b) + tr(meanings[b]), tosBits[b]);
    }
    setObjectName(QStringLiteral("IP"));
    addWidget(box);
    setDefault();
}

void WDevNetIpPage::setCfg(const quint8 *record)
{
    if (mtu)
        mtu->setValue(getWord(record, at.mtuOffset));
    ttl->setValue(getWord(record, at.ttlOffset));
    // Only the low byte counts. For 0x0D the low three bits give index 5, CRITIC/ECP [101], and
    // bit 3 ticks the first box; bits 6 and 7 are not shown.
    const quint16 tos = getWord(record, at.tosOffset) & 0xFF;
    precedence->setCurrentIndex(tos & TosPrecedence);
    for (int b = 0; b < 3; ++b)
        tosBits[b]->setChecked(tos & (1u << (TosFirstBit + b)));
}

bool WDevNetIpPage::getCfg(quint8 *record)
{
    putWord(record, at.ttlOffset, quint16(ttl->value()));
    if (mtu)
        putWord(record, at.mtuOffset, quint16(mtu->value()));
    // The word is built from zero, so bits 6 to 15 of the record's old value are cleared. Index 5
    // with the first box ticked gives 0x05 | 0x08 = 0x0D.
    quint16 tos = quint16(precedence->currentIndex()) & TosPrecedence;
    for (int b = 0; b < 3; ++b)
        if (tosBits[b]->isChecked())
            tos |= quint16(1u << (TosFirstBit + b));
    putWord(record, at.tosOffset, tos);
    if (at.tosCopyOffset >= 0)
        putWord(record, at.tosCopyOffset, tos);
    return true;
}

void WDevNetIpPage::setDefault()
{
    if (mtu)
        mtu->setValue(MinMtu);
    ttl->setValue(DefaultTtl);
    precedence->setCurrentIndex(0);
    for (QCheckBox *b : tosBits)
        b->setChecked(false);
}
