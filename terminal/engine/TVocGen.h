#pragma once

#include <QIODevice>

class TFifo;

// Sine test tone at 8000 Hz as a read-only device; every block read is also
// copied to the monitor FIFO when one is set.
class TVocGen : public QIODevice
{
    Q_OBJECT
public:
    TVocGen(double freq, double level, TFifo *monitor);

    void SetFreq(double freq);
    void SetLevel(double level);
    quint16 step() const { return phaseStep; }

    bool isSequential() const override { return true; }
    qint64 bytesAvailable() const override;

protected:
    qint64 readData(char *data, qint64 maxlen) override;
    qint64 writeData(const char *data, qint64 len) override;

private:
    double level = 0;
    quint16 phase = 0;
    quint16 phaseStep = 0;
    TFifo *monitor;
};
