#pragma once

#include <QMutex>
#include <QObject>
#include <atomic>
#include <vector>

// Message channel: a mutex-guarded ring of 32-bit words holding
// length-prefixed messages of up to 65535 bytes. Put and Get work only
// while the FIFO runs; Data() follows every put attempt on a running FIFO.
class TFifo : public QObject
{
    Q_OBJECT
public:
    explicit TFifo(quint32 bytes);

    // Resizes the ring; only on an empty, stopped FIFO (takes no lock).
    void SetSize(quint32 bytes);

    // Stores one message; false (message dropped whole) when stopped or full.
    bool Put(const void *data, quint16 len);

    // Removes the oldest message. On entry *len is the size of buf; on return
    // the number of bytes delivered, never more than that size: the rest of a
    // longer message is discarded with it.
    bool Get(void *buf, quint16 *len);

    // Discards every message and stops the FIFO (no signal).
    void Clear();

    // While running: full and empty of the ring; while stopped both false.
    void State(bool *full, bool *empty) const;

    // The run flag; safe to read from any thread.
    bool IsRun() const { return run.load(std::memory_order_acquire); }

    quint32 capacityWords() const { return capacity; }
    quint32 usedWords() const;

public slots:
    void Run(bool en);

signals:
    void Data();
    void EnableChange();

private:
    mutable QMutex mutex;
    std::atomic<bool> run{false};
    quint32 capacity = 0;
    quint32 used = 0;
    quint32 wr = 0;
    quint32 rd = 0;
    std::vector<quint32> ring; // empty until the first put: most FIFOs of a bank stay unused
};
