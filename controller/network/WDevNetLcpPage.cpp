/*
 * Edits the link control counts, timers and flags of a channel, with the base offset, captions and
 * flag handling supplied by the derived page. The widgets hold bytes and milliseconds while the
 * record holds codes and ticks, so setCfg and getCfg convert in opposite directions. Signals keep
 * the dependent parts current: T1 limits T2, N3 and T3 give the loss time, and the adaptive box
 * picks the T1 caption.
 */
#include "controller/network/WDevNetLcpPage.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QtMath>

namespace {
const int MaxCount = 255;
const int MaxWindow = 8;
const int N1Step = 16;
const int N1MaxCode = 31;
const int MaxTimerTicks = 255;
// Not 5156.25: 5156 / 31.25 truncates to 164 ticks.
const double MaxTimerMs = 5156;
const char *const AdaptiveT1 = QT_TRANSLATE_NOOP("WDevNetLcpPage", "Максимальное время повторной передачи");
const char *const Ms = QT_TRANSLATE_NOOP("WDevNetLcpPage", "мсек.");
} // namespace

WDevNetLcpPage::WDevNetLcpPage(QWidget *parent, quint8 channel, const Edition &edition)
    : WDevNetPage(parent, channel), ed(edition)
{
    auto *box = new QWidget(this);
    auto *grid = new QGridLayout(box);
    for (QSpinBox *&b : n)
        b = new QSpinBox(box);
    k = new QSpinBox(box);
    for (QDoubleSpinBox *&b : t)
        b = new QDoubleSpinBox(box);
    t1Caption = new QLabel(box);
    ack = new QCheckBox(box);
    adaptive = new QCheckBox(box);
    lossTime = new QLineEdit(box);
    lossTime->setReadOnly(true);
    setCountForm(n[0], 1, MaxCount);
    // Sizes run in steps of 16 from 16 to 16 × 32 = 512, matching the stored codes 0 to 31.
    n[1]->setRange(N1Step, N1Step * (N1MaxCode + 1));
    n[1]->setSingleStep(N1Step);
    setCountForm(n[2], 1, MaxCount);
    setCountForm(n[3], 1, MaxCount);
    setCountForm(k, 1, MaxWindow);
    setTickForm(t[0], 0, MaxTimerMs);
    for (int i = 1; i < 4; ++i)
        setTickForm(t[i], TickMs, MaxTimerMs);

    const QString ms = tr(Ms);
    addRow(box, tr("Количество запросов") + QStringLiteral(" ARP, N0 [1..255]"), n[0]);
    addRow(box, tr("Максимальный размер пакета") + QStringLiteral(", N1 [16..512] ") + tr("байт"), n[1]);
    addRow(box, tr("Число повторных передач пакета") + QStringLiteral(", N2 [1..255]"), n[2]);
    addRow(box, editionText(ed.n3Caption) + QStringLiteral(", N3 [1..255]"), n[3]);
    addRow(box, tr("Размер буферного окна") + QStringLiteral(", K [1..8]"), k);
    addRow(box, tr("Запрос на подтверждение приема пакета"), ack);
    addRow(box, tr("Режим адаптивной установки таймеров"), adaptive);
    addRow(box, editionText(ed.t0Caption) + QStringLiteral(", T0 ") + ms, t[0]);
    const int t1Row = grid->rowCount();
    grid->addWidget(t1Caption, t1Row, 0, Qt::AlignLeft);
    grid->addWidget(t[1], t1Row, 1, Qt::AlignLeft);
    addRow(box, tr("Таймер подтверждение приема") + QStringLiteral(", Т2 ") + ms, t[2]);
    addRow(box, tr("Таймер проверки соединения") + QStringLiteral(", Т3 ") + ms, t[3]);
    addRow(box, tr("Время обнаружения потери соединения") + QStringLiteral(", ") + tr("сек."), lossTime);
    // No signal is connected yet, so the caption gets its first text by a direct call.
    chkTmr(false);

    connect(adaptive, &QCheckBox::toggled, this, &WDevNetLcpPage::chkTmr);
    connect(n[3], QOverload<int>::of(&QSpinBox::valueChanged), this, &WDevNetLcpPage::chgN3);
    connect(t[1], QOverload<double>::of(&QDoubleSpinBox::valueChanged), this, &WDevNetLcpPage::chgT1);
    connect(t[3], QOverload<double>::of(&QDoubleSpinBox::valueChanged), this, &WDevNetLcpPage::chgT3);
    setObjectName(QStringLiteral("LCP"));
    addWidget(box);
    // Runs after the connections, so the defaults also set T2's maximum and the loss time.
    setDefault();
}

QString WDevNetLcpPage::editionText(const char *source) const
{
    // tr() would look in this class's own context, where the edition's captions are not marked.
    return QCoreApplication::translate(ed.context, source);
}

void WDevNetLcpPage::chkTmr(bool on)
{
    const QString t1 = QStringLiteral(", Т1 ") + tr(Ms);
    if (on)
        t1Caption->setText(tr(AdaptiveT1) + t1);
    else
        t1Caption->setText(editionText(ed.t1CaptionOff) + (ed.t1UnitWhenOff ? t1 : QString()));
}

void WDevNetLcpPage::showLoss(double t3Ms)
{
    lossTime->setText(QString::number((n[3]->value() + 1) * t3Ms / 1000, 'f', 2));
}

void WDevNetLcpPage::chgN3(int)
{
    showLoss(t[3]->value());
}

void WDevNetLcpPage::chgT1(double ms)
{
    // T2 may not exceed T1 rounded down to a whole tick: 100 ms is 3 ticks, so the maximum becomes
    // 93.75 ms. Qt lowers a T2 value that lies above the new maximum.
    t[2]->setMaximum(qFloor(ms / TickMs) * TickMs);
}

void WDevNetLcpPage::chgT3(double ms)
{
    showLoss(qFloor(ms / TickMs) * TickMs);
}

void WDevNetLcpPage::setCfg(const quint8 *record)
{
    auto w = [&](int off) { return getWord(record, ed.base + off); };
    n[0]->setValue(qMin(int(w(N0)), MaxCount));
    // The code counts 16-byte steps less one: 5 gives (5 + 1) × 16 = 96 bytes. Codes above 31 show
    // as 512.
    n[1]->setValue(w(N1) > N1MaxCode ? N1Step * (N1MaxCode + 1) : (w(N1) + 1) * N1Step);
    n[2]->setValue(qMin(int(w(N2)), MaxCount));
    n[3]->setValue(qMin(int(w(N3)), MaxCount));
    k->setValue(qMin(int(w(K)), MaxWindow));
    ack->setChecked(w(Flags) & FlagAck);
    adaptive->setChecked(w(Flags) & FlagAdaptive);
    // T1 before T2: T2's maximum follows T1.
    const int offsets[4] = {T0, T1, T2, T3};
    for (int i = 0; i < 4; ++i)
        t[i]->setValue(tickToMs(quint16(qMin(int(w(offsets[i])), MaxTimerTicks))));
}

bool WDevNetLcpPage::getCfg(quint8 *record)
{
    auto put = [&](int off, int v) { putWord(record, ed.base + off, quint16(v)); };
    put(N0, n[0]->value() & 0xFF);
    put(N2, n[2]->value() & 0xFF);
    put(N3, n[3]->value() & 0xFF);
    put(K, qMin(k->value(), MaxWindow));
    // Integer division drops a size typed between two steps: 100 / 16 - 1 = 5, which reads back as
    // 96.
    put(N1, qMin(n[1]->value() / N1Step - 1, N1MaxCode));
    // With keepFlags just the two bits of this page are replaced and the others survive: 0x0007
    // with both boxes clear becomes 0x0004. Without it the word starts from zero.
    quint16 flags = ed.keepFlags ? quint16(getWord(record, ed.base + Flags) & ~(FlagAck | FlagAdaptive)) : 0;
    if (ack->isChecked())
        flags |= FlagAck;
    if (adaptive->isChecked())
        flags |= FlagAdaptive;
    put(Flags, flags);
    const int offsets[4] = {T0, T1, T2, T3};
    int ticks[4];
    for (int i = 0; i < 4; ++i) {
        ticks[i] = qMin(int(msToTick(t[i]->value())), MaxTimerTicks);
        put(offsets[i], ticks[i]);
    }
    // The loss time is stored in ticks: N3 = 5 and T3 = 32 ticks give 6 × 32 = 192. The largest
    // product, 256 × 255 = 65280, still fits the word.
    put(Loss, (n[3]->value() + 1) * ticks[3]);
    return true;
}

void WDevNetLcpPage::setDefault()
{
    n[0]->setValue(10);
    n[1]->setValue(512);
    n[2]->setValue(10);
    n[3]->setValue(5);
    k->setValue(8);
    ack->setChecked(true);
    adaptive->setChecked(true);
    chkTmr(true);
    t[0]->setValue(1000);
    // T1 comes before T2 here as well: with T1 still at one tick, T2's maximum of 31.25 would cut
    // 62.5 down.
    t[1]->setValue(500);
    t[2]->setValue(62.5);
    t[3]->setValue(1000);
}
