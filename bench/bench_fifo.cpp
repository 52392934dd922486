// Throughput of one producer thread and one consumer thread through TFifo
// (the USB link thread -> GUI thread case) next to a plain mutex-guarded
// deque of byte arrays.
#include <benchmark/benchmark.h>

#include <QByteArray>
#include <atomic>
#include <deque>
#include <mutex>
#include <thread>

#include "link/TFifo.h"

namespace {

const int MessagesPerRun = 20000;

// Baseline with the Put and Get calls runPair needs. Neither waits for space or data: Put returns
// false at 512 held messages, Get when there are none.
class DequeQueue
{
public:
    bool Put(const void *data, quint16 len)
    {
        // Copied before locking, which keeps the allocation out of the critical section.
        QByteArray m(static_cast<const char *>(data), len);
        std::lock_guard<std::mutex> lock(mutex);
        if (q.size() >= 512)
            return false;
        q.push_back(std::move(m));
        return true;
    }
    bool Get(void *buf, quint16 *len)
    {
        QByteArray m;
        {
            std::lock_guard<std::mutex> lock(mutex);
            if (q.empty())
                return false;
            m = std::move(q.front());
            q.pop_front();
        }
        // On entry *len is the room in buf, on return the bytes copied; a longer message loses its
        // tail.
        const int n = qMin(int(*len), m.size());
        memcpy(buf, m.constData(), size_t(n));
        *len = quint16(n);
        return true;
    }

private:
    std::mutex mutex;
    std::deque<QByteArray> q;
};

template <class Queue>
void runPair(benchmark::State &state, Queue &queue)
{
    const int len = int(state.range(0));
    const QByteArray msg(len, 'm');
    QByteArray buf(2048, '\0');
    for (auto _ : state) {
        // Only the consumer touches this counter while it runs, so relaxed order is enough.
        std::atomic<int> received{0};
        std::thread consumer([&]() {
            while (received.load(std::memory_order_relaxed) < MessagesPerRun) {
                // Reset for every try, since Get overwrites n with the message length and would
                // otherwise shrink the next capacity.
                quint16 n = quint16(buf.size());
                if (queue.Get(buf.data(), &n))
                    received.fetch_add(1, std::memory_order_relaxed);
                else
                    std::this_thread::yield();
            }
        });
        // A refused message is retried until accepted; skipping one would leave the consumer short
        // of its count and join() waiting forever.
        for (int i = 0; i < MessagesPerRun; ++i)
            while (!queue.Put(msg.constData(), quint16(len)))
                std::this_thread::yield();
        consumer.join();
    }
    state.SetItemsProcessed(state.iterations() * MessagesPerRun);
    // At 1024 bytes, one iteration counts 20000 * 1024 = 20480000 bytes.
    state.SetBytesProcessed(state.iterations() * MessagesPerRun * int64_t(len));
}

void BM_TFifo(benchmark::State &state)
{
    TFifo fifo(65536);
    fifo.Run(true);
    runPair(state, fifo);
}

void BM_MutexDeque(benchmark::State &state)
{
    DequeQueue queue;
    runPair(state, queue);
}

} // namespace

// Arg is the message length in bytes. Rates use wall time, as the main thread's CPU time would
// leave out the consumer.
BENCHMARK(BM_TFifo)->Arg(16)->Arg(256)->Arg(1024)->UseRealTime();
BENCHMARK(BM_MutexDeque)->Arg(16)->Arg(256)->Arg(1024)->UseRealTime();

BENCHMARK_MAIN();
