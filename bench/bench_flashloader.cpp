// The SPI flash loader's own work for a 64 KiB DSP image, next to the waits
// it prescribes (erase, program, status polls, read-back): the goal is that
// the loader adds less than 5 % to those waits. The flash is an in-memory
// model behind the tunnel's send and receive; the waits are added up, not
// slept.
#include <benchmark/benchmark.h>

#include <QString>
#include <chrono>
#include <cstring>
#include <vector>

#include "link/TDevFlashLoader.h"
#include "link/TDevSpiTunnel.h"
#include "link/TMem.h"

namespace {

const int ImageSize = 64 * 1024;
const int BufferSize = 1536;
const quint32 TransferSize = 512;

// Answers the tunnel's SPI steps: status ready, program and read on a
// 512 KiB array; the reply is the header and the bytes asked for.
class MemoryFlash
{
public:
    MemoryFlash() : mem(0x80000, 0xFF) {}

    int send(const quint8 *d, int n)
    {
        last.assign(d, d + n);
        return n;
    }

    int receive(quint8 *d, int n)
    {
        const int rds = (last[6] << 8) | last[7];
        std::memcpy(d, last.data(), 8);
        const quint8 op = last[8];
        const quint32 addr = last.size() >= 12 ? (quint32(last[9]) << 16) | (quint32(last[10]) << 8) | last[11] : 0;
        if (op == TDevSpiTunnel::OpStatus)
            d[8] = 0;
        else if (op == TDevSpiTunnel::OpProgram)
            std::memcpy(mem.data() + addr, last.data() + 12, last.size() - 12);
        else if (op == TDevSpiTunnel::OpRead)
            std::memcpy(d + 8, mem.data() + addr, size_t(rds));
        return std::min(n, 8 + rds);
    }

private:
    std::vector<quint8> mem;
    std::vector<quint8> last;
};

void BM_DspImageLoad(benchmark::State &state)
{
    std::vector<quint8> image(ImageSize);
    for (int i = 0; i < ImageSize; ++i)
        image[size_t(i)] = quint8(i * 29 + 1);
    quint8 buffer[BufferSize];
    long long waitedMs = 0;
    double ownMs = 0;
    for (auto _ : state) {
        MemoryFlash flash;
        TDevSpiTunnel spi(buffer, BufferSize, TransferSize,
                          [&](const quint8 *d, int n) { return flash.send(d, n); },
                          [&](quint8 *d, int n) { return flash.receive(d, n); });
        waitedMs = 0;
        TDevFlashLoader loader(spi, [&](int ms) { waitedMs += ms; }, [](const QString &) {});
        TMem mem(0);
        mem.data = image.data();
        mem.length = ImageSize;
        const auto t0 = std::chrono::steady_clock::now();
        loader.run(&mem, 0x0401);
        ownMs += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    }
    // The loader's own work per load against the waits of one load.
    state.counters["waits_ms"] = double(waitedMs);
    state.counters["own_pct_of_waits"] = 100.0 * ownMs / double(state.iterations()) / double(waitedMs);
}
BENCHMARK(BM_DspImageLoad)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
