/*
 * Edits the five RTCP timers of a channel, one spin box per service, in whole seconds. Box s maps
 * directly to rtcpTimer[s], so the captions must stay in the same order as that array.
 */
#include "terminal/engine/WTermNetCfgOpt.h"

#include <QGridLayout>
#include <QSpinBox>

namespace {
const int MinPeriodS = 1;
const int MaxPeriodS = 100;
const int DefaultPeriodS = 1;
}

WTermNetCfgOpt::WTermNetCfgOpt(QWidget *parent, int level, quint8 ch)
    : WTermNetCfgPage(parent, level, ch)
{
    setObjectName(tr("Опции"));
    QGridLayout *grid = makeGrid(0.75);
    const QString range = QStringLiteral(", 1..100 ") + tr("сек.") + QStringLiteral(":");
    const QString captions[5] = {
        QStringLiteral("RTCP ") + tr("таймер аудио потока") + range,
        QStringLiteral("RTCP ") + tr("таймер сервиса") + QStringLiteral(" ARS") + range,
        QStringLiteral("RTCP ") + tr("таймер сервиса") + QStringLiteral(" TMS") + range,
        QStringLiteral("RTCP ") + tr("таймер сервиса") + QStringLiteral(" Location") + range,
        QStringLiteral("RTCP ") + tr("таймер сервиса") + QStringLiteral(" Telemetry") + range,
    };
    for (int s = 0; s < 5; ++s) {
        timers[s] = new QSpinBox(this);
        timers[s]->setRange(MinPeriodS, MaxPeriodS);
        timers[s]->setFixedSize(60, RowHeight);
        addRow(grid, captions[s], timers[s]);
    }
    // Gives the boxes their starting values until setCfg() loads a record.
    setDefault();
}

void WTermNetCfgOpt::setCfg(const TTermNetCfg *cfg)
{
    // setValue() clamps to the range: a stored 0 shows as 1, and 500 as 100.
    for (int s = 0; s < 5; ++s)
        timers[s]->setValue(cfg->rtcpTimer[s]);
}

bool WTermNetCfgOpt::getCfg(TTermNetCfg *cfg)
{
    for (int s = 0; s < 5; ++s)
        cfg->rtcpTimer[s] = quint16(timers[s]->value());
    // There is nothing to reject: the spin boxes hold values within 1..100, which fit quint16.
    return true;
}

void WTermNetCfgOpt::setDefault()
{
    for (QSpinBox *t : timers)
        t->setValue(DefaultPeriodS);
}
