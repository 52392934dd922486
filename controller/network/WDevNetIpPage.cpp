#include "controller/network/WDevNetIpPage.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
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
    {"обычный", " [000]"},
    {"приоритетный", " [001]"},
    {"незамедлительно", " [010]"},
    {"срочно", " [011]"},
    {"сверхсрочно", " [100]"},
    {nullptr, "CRITIC/ECP [101]"},
    {"межсетевое управление", " [110]"},
    {"управление сетью", " [111]"},
};
} // namespace

WDevNetIpPage::WDevNetIpPage(QWidget *parent, quint8 channel, const Layout &layout)
    : WDevNetPage(parent, channel), at(layout)
{
    auto text = [this](const char *source) { return QCoreApplication::translate(at.context, source); };
    auto *box = new QWidget(this);
    new QGridLayout(box);
    if (at.mtuOffset >= 0) {
        mtu = new QSpinBox(box);
        setCountForm(mtu, MinMtu, MaxMtu);
        addRow(box, QStringLiteral("MTU, IP ") + text("пакета") + QStringLiteral(", 576..1500"), mtu);
    }
    ttl = new QSpinBox(box);
    setCountForm(ttl, MinTtl, MaxTtl);
    addRow(box, QStringLiteral("TTL, IP ") + text("пакета") + QStringLiteral(", 1..255"), ttl);
    precedence = new QComboBox(box);
    for (int i = 0; i < 8; ++i) {
        const PrecedenceItem &p = Precedences[i];
        precedence->addItem(p.word ? text(p.word) + QLatin1String(p.pattern) : QLatin1String(p.pattern), i);
    }
    const QString tos = text("Поле") + QStringLiteral(" ToS, ");
    addRow(box, tos + text("биты") + QStringLiteral("[2..0]"), precedence);
    const char *const meanings[3] = {"Малая задержка", "Высокая пропускная способность", "Высокая надежность"};
    for (int b = 0; b < 3; ++b) {
        tosBits[b] = new QCheckBox(box);
        addRow(box, tos + text("бит") + QStringLiteral("[%1] - ").arg(TosFirstBit + b) + text(meanings[b]), tosBits[b]);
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
