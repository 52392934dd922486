/*
 * Moves the TCP settings between the widgets and the record. Counts and second timers are stored
 * as shown, while the three millisecond editors are converted to and from ticks of 31.25 ms. The
 * flags word is shared with another page, so storing merges a single bit into it instead of
 * replacing the word.
 */
#include "controller/network/WDevNetNtTcp.h"

#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QSpinBox>

namespace {
// Both limits are whole numbers of ticks: 10000 ms is 320 ticks and 1000 ms is 32.
const double MaxRetransMs = 10000;
const double MaxShortMs = 1000;
} // namespace

WDevNetNtTcp::WDevNetNtTcp(QWidget *parent, quint8 channel) : WDevNetPage(parent, channel)
{
    auto *box = new QWidget(this);
    new QGridLayout(box);
    keepInterval = new QSpinBox(box);
    keepTimer = new QSpinBox(box);
    keepCount = new QSpinBox(box);
    adaptive = new QCheckBox(box);
    retransTime = new QDoubleSpinBox(box);
    connTimer = new QSpinBox(box);
    retransCount = new QSpinBox(box);
    ackTime = new QDoubleSpinBox(box);
    closeTime = new QDoubleSpinBox(box);
    setCountForm(keepInterval, 0, 1000);
    // 0 accepted, although the captions read 1..
    setCountForm(keepTimer, 0, 1000);
    setCountForm(keepCount, 0, 100);
    setCountForm(connTimer, 1, 100);
    setCountForm(retransCount, 1, 100);
    // The minimum is one tick, so these three timers cannot be stored as 0.
    setTickForm(retransTime, TickMs, MaxRetransMs);
    setTickForm(ackTime, TickMs, MaxShortMs);
    setTickForm(closeTime, TickMs, MaxShortMs);

    const QString s = tr("сек.");
    const QString ms = tr("мсек.");
    addRow(box, tr("Таймер запроса на установление соединения") + QStringLiteral(", 1..100 ") + s, connTimer);
    addRow(box, tr("Адаптивный режим таймера повторной передачи"), adaptive);
    addRow(box, tr("Таймаут повторной передачи") + QStringLiteral(", 31,25..10000 ") + ms, retransTime);
    addRow(box, tr("Количество повторных передач") + QStringLiteral(", 1..100"), retransCount);
    addRow(box, tr("Таймаут подтверждения приема") + QStringLiteral(", 31,25..1000 ") + ms, ackTime);
    addRow(box, tr("Интервал") + QStringLiteral(" KEEPALIVE, 0..1000 ") + s, keepInterval);
    addRow(box, tr("Таймер") + QStringLiteral(" KEEPALIVE, 1..1000 ") + s, keepTimer);
    addRow(box, tr("Количество") + QStringLiteral(" KEEPALIVE, 1..100"), keepCount);
    addRow(box, tr("Таймаут закрытия соединения") + QStringLiteral(", 31,25..1000 ") + ms, closeTime);
    setObjectName(QStringLiteral("TCP"));
    addWidget(box);
}

void WDevNetNtTcp::setCfg(const quint8 *record)
{
    keepInterval->setValue(getWord(record, KeepIntervalOffset));
    keepTimer->setValue(getWord(record, KeepTimerOffset));
    keepCount->setValue(getWord(record, KeepCountOffset));
    // 16 ticks show as 500.00 ms. A stored 0 is below the editor's minimum, so it shows as 31.25
    // and is saved as 1 tick.
    retransTime->setValue(tickToMs(getWord(record, RetransTimeOffset)));
    retransCount->setValue(getWord(record, RetransCountOffset));
    connTimer->setValue(getWord(record, ConnTimerOffset));
    ackTime->setValue(tickToMs(getWord(record, AckTimeOffset)));
    closeTime->setValue(tickToMs(getWord(record, CloseTimeOffset)));
    // Tests only the adaptive bit; the other flags have no widget here and are not shown.
    adaptive->setChecked(getWord(record, FlagsOffset) & FlagAdaptive);
}

bool WDevNetNtTcp::getCfg(quint8 *record)
{
    putWord(record, KeepIntervalOffset, quint16(keepInterval->value()));
    putWord(record, KeepTimerOffset, quint16(keepTimer->value()));
    putWord(record, KeepCountOffset, quint16(keepCount->value()));
    // Truncation drops a part tick: 100 ms is 3.2 ticks, is stored as 3 and loads again as 93.75.
    // Whole ticks survive the round trip because multiples of 31.25 fit in two decimals.
    putWord(record, RetransTimeOffset, msToTick(retransTime->value()));
    putWord(record, RetransCountOffset, quint16(retransCount->value()));
    putWord(record, ConnTimerOffset, quint16(connTimer->value()));
    putWord(record, AckTimeOffset, msToTick(ackTime->value()));
    putWord(record, CloseTimeOffset, msToTick(closeTime->value()));
    // The current flags are read from the same record that is written, so bit 0 keeps what the
    // address page put there. Only the adaptive bit is cleared, then set again if the box is
    // checked.
    quint16 flags = getWord(record, FlagsOffset) & quint16(~FlagAdaptive);
    if (adaptive->isChecked())
        flags |= FlagAdaptive;
    putWord(record, FlagsOffset, flags);
    return true;
}

void WDevNetNtTcp::setDefault()
{
    keepInterval->setValue(5);
    keepTimer->setValue(1);
    keepCount->setValue(25);
    // The time defaults are given in ticks: 16 is 500 ms, and the 2 used for the acknowledgement
    // is 62.5 ms.
    retransTime->setValue(tickToMs(16));
    retransCount->setValue(10);
    connTimer->setValue(5);
    ackTime->setValue(tickToMs(2));
    closeTime->setValue(tickToMs(16));
    adaptive->setChecked(true);
}
