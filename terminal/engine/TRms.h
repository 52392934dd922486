#pragma once

#include <QObject>
#include <vector>

// Block RMS meter with a moving average over the last blocks.
class TRms : public QObject
{
    Q_OBJECT
public:
    TRms(int block, int history);

    void SetSize(int block, int history);
    void Reset();
    // One sample, normalised to -1..1.
    void Add(double x);

signals:
    // Once per completed block: the mean RMS of the history.
    void Calc(double v);

private:
    int block = 1;
    quint32 inBlock = 0;
    quint32 ring = 0;
    double blockSum = 0;
    double historySum = 0;
    std::vector<double> history;
};
