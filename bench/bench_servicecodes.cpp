// Cost of one service code check in the GUI thread: the delivered table
// (one salt, one digest) next to a table with a salt per level (ten digests).
#include <benchmark/benchmark.h>

#include <QByteArray>
#include <QString>

#include "app/TServiceCodes.h"

namespace {

QList<TServiceCodes::Entry> saltPerLevel()
{
    QList<TServiceCodes::Entry> table;
    for (int level = 1; level <= 10; ++level)
        table.append(TServiceCodes::make(level, QStringLiteral("Code_") + QString::number(level),
                                         QByteArray("salt-") + QByteArray::number(level)));
    return table;
}

void checkDelivered(benchmark::State &state)
{
    const QList<TServiceCodes::Entry> table = TServiceCodes::delivered();
    const QString code = QStringLiteral("Wrong_Code");
    for (auto _ : state)
        benchmark::DoNotOptimize(TServiceCodes::levelOf(table, code));
}

void checkSaltPerLevel(benchmark::State &state)
{
    const QList<TServiceCodes::Entry> table = saltPerLevel();
    const QString code = QStringLiteral("Wrong_Code");
    for (auto _ : state)
        benchmark::DoNotOptimize(TServiceCodes::levelOf(table, code));
}

} // namespace

BENCHMARK(checkDelivered)->Unit(benchmark::kMillisecond);
BENCHMARK(checkSaltPerLevel)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
