/*
 * Erases, programs and reads back one block of SPI flash as a series of single tunnel
 * transactions. run() calls program() and, when that succeeds, verify(); both walk the block from
 * its base with their own counters. Each transaction goes through step(), which logs a failure and
 * returns false; that result passes up unchanged and run() alone turns it into Err(). A reply is
 * read from the tunnel right after the step that fetched it.
 */
#include "link/TDevFlashLoader.h"

#include <QObject>
#include <algorithm>

#include "link/TDevSpiTunnel.h"
#include "link/TMem.h"

namespace {
struct StepTexts
{
    quint8 opcode;
    const char *name;
    const char *sendFailed;
    const char *receiveFailed;
};

const StepTexts Steps[] = {
    {TDevSpiTunnel::OpStatus, "RDSR", QT_TRANSLATE_NOOP("QObject", "Ошибка запроса"),
     QT_TRANSLATE_NOOP("QObject", "Ошибка чтения")},
    {TDevSpiTunnel::OpWriteEnable, "WREN", QT_TRANSLATE_NOOP("QObject", "Ошибка передачи"),
     QT_TRANSLATE_NOOP("QObject", "Ошибка подтверждения")},
    {TDevSpiTunnel::OpPageErase, "PE", QT_TRANSLATE_NOOP("QObject", "Ошибка передачи"),
     QT_TRANSLATE_NOOP("QObject", "Ошибка подтверждения")},
    {TDevSpiTunnel::OpProgram, "PP", QT_TRANSLATE_NOOP("QObject", "Ошибка передачи"),
     QT_TRANSLATE_NOOP("QObject", "Ошибка подтверждения")},
    {TDevSpiTunnel::OpRead, "READ", QT_TRANSLATE_NOOP("QObject", "Ошибка запроса"),
     QT_TRANSLATE_NOOP("QObject", "Ошибка приема")},
};

const StepTexts &textsOf(quint8 opcode)
{
    for (const StepTexts &t : Steps)
        if (t.opcode == opcode)
            return t;
    return Steps[0];
}

// Program chunks other than a whole page are odd.
int programChunk(int n)
{
    // An even 100 is cut to 99 and the byte left over goes in a later pass; n must be at least 1,
    // since 0 would give -1.
    return n < TDevSpiTunnel::PageSize && n % 2 == 0 ? n - 1 : n;
}

// Read-back chunks are always odd.
int readChunk(int n)
{
    return n % 2 == 0 ? n - 1 : n;
}
}

TDevFlashLoader::TDevFlashLoader(TDevSpiTunnel &tunnel, Pause p, Log l)
    : spi(tunnel), pause(std::move(p)), log(std::move(l))
{
}

bool TDevFlashLoader::step(quint8 opcode, bool addressed, quint32 address, const quint8 *data, int n, int want)
{
    const TDevSpiTunnel::Result r = spi.transact(opcode, addressed, address, data, n, want);
    if (r.ok())
        return true;
    const StepTexts &t = textsOf(opcode);
    const char *what = r.stage == TDevSpiTunnel::Result::SendFailed ? t.sendFailed : t.receiveFailed;
    log(QObject::tr(what) + QStringLiteral(" ") + QLatin1String(t.name) + QStringLiteral("=>")
        + QString::number(r.code));
    return false;
}

bool TDevFlashLoader::waitReady()
{
    // The limit is tested before the pause, so a flash that stays busy is polled 600 times with
    // 599 waits of 5 ms between them.
    for (int polls = 0;; ++polls) {
        if (!step(TDevSpiTunnel::OpStatus, false, 0, nullptr, 0, 1))
            return false;
        const quint8 status = spi.reply()[0];
        if (!(status & StatusBusy))
            return true;
        if (polls + 1 >= StatusPollLimit) {
            log(QObject::tr("Ошибка, флэш-память не готова") + QStringLiteral(" RDSR=>0x")
                + QString::number(status, 16));
            return false;
        }
        pause(StatusPollMs);
    }
}

bool TDevFlashLoader::program(TMem *m)
{
    const int limit = spi.chunkLimit();
    quint32 address = m->base;
    quint32 remaining = quint32(std::max(m->length, 0));
    quint32 written = 0;
    bool pageErased = false;
    for (;;) {
        // Waiting at the top of every pass also covers the last chunk: the loop ends only once the
        // flash has finished it, so read-back cannot start too early.
        if (!waitReady())
            return false;
        emit m->Cnt(written);
        if (address >= FlashEnd || remaining == 0)
            break;
        // SPI flash drops its write enable after each erase or program, so both need a fresh one;
        // the continue below comes back through here for that.
        if (!step(TDevSpiTunnel::OpWriteEnable, false, 0, nullptr, 0, 0))
            return false;
        // The flag keeps the same address from being erased again on the pass after the erase; the
        // program step clears it for the next page. With a chunk limit of 212 or more, 212 bytes
        // at 0x60000 take one erase, then chunks of 211 and 1.
        if (address % TDevSpiTunnel::PageSize == 0 && !pageErased) {
            if (!step(TDevSpiTunnel::OpPageErase, true, address, nullptr, 0, 0))
                return false;
            pause(EraseWaitMs);
            pageErased = true;
            continue;
        }
        // A page program running past the page end would wrap to the start of the page, so the
        // rest of the page caps the chunk: at offset 250, 6 bytes are left and the odd rule sends
        // 5.
        const int toPageEnd = TDevSpiTunnel::PageSize - int(address % TDevSpiTunnel::PageSize);
        const int n = programChunk(int(std::min<quint32>(quint32(std::min(toPageEnd, limit)), remaining)));
        if (!step(TDevSpiTunnel::OpProgram, true, address, m->data + written, n, 0))
            return false;
        written += quint32(n);
        address += quint32(n);
        remaining -= quint32(n);
        pause(programWaitMs(n));
        pageErased = false;
    }
    log(QObject::tr("Процесс загрузки завершен, передано") + QStringLiteral(" ") + QString::number(written)
        + QStringLiteral(" ") + QObject::tr("байт."));
    return true;
}

bool TDevFlashLoader::verify(TMem *m, quint32 *errors)
{
    const int limit = spi.chunkLimit();
    quint32 address = m->base;
    quint32 remaining = quint32(std::max(m->length, 0));
    quint32 verified = 0;
    *errors = 0;
    while (remaining > 0) {
        pause(ReadBackWaitMs);
        const int n = readChunk(int(std::min<quint32>(quint32(limit), remaining)));
        if (!step(TDevSpiTunnel::OpRead, true, address, nullptr, 0, n))
            return false;
        const quint8 *got = spi.reply();
        const quint8 *want = m->data + verified;
        // Mismatches are counted to the end instead of stopping, so false from here means a failed
        // transaction and run() judges the count.
        for (int i = 0; i < n; ++i)
            if (got[i] != want[i])
                ++*errors;
        verified += quint32(n);
        address += quint32(n);
        remaining -= quint32(n);
        emit m->Cnt(verified);
    }
    return true;
}

void TDevFlashLoader::run(TMem *m, quint16 model)
{
    emit m->Stt(model);
    log(QObject::tr("Процесс загрузки запущен"));
    if (!program(m)) {
        emit m->Err();
        return;
    }
    emit m->Chk();
    log(QObject::tr("Процесс проверки запущен"));
    emit m->Cnt(0);
    quint32 errors = 0;
    if (!verify(m, &errors)) {
        emit m->Err();
        return;
    }
    log(QObject::tr("Проверка данных выполнена. Ошибочных") + QStringLiteral(" ") + QString::number(errors)
        + QStringLiteral(" ") + QObject::tr("байтов"));
    // Differing bytes are a failed load: the flash holds something else.
    if (errors)
        emit m->Err();
    else
        emit m->Stp();
}
