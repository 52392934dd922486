/*
 * Checks the link with ready(), then runs a loader built for that one call, so no loader state
 * passes from one load to the next.
 */
#include "link/TDevLoadRunner.h"

#include "link/TDevFlashLoader.h"
#include "link/TDevIdentity.h"
#include "link/TDevMcuLoader.h"
#include "link/TDevSpiTunnel.h"
#include "link/TDevTransport.h"
#include "link/TMem.h"

TDevLoadRunner::TDevLoadRunner(TDevTransport &transport, TDevIdentity &id, Pause wait)
    : link(transport), identity(id), pause(std::move(wait))
{
}

bool TDevLoadRunner::ready(TMem *m)
{
    if (!link.isOpen()) {
        link.log(tr("Ошибка, контроллер VELT K-516A не подключен"));
        emit m->Err();
        return false;
    }
    // With the checks skipped the header is not read again, so the model given to the loader is
    // that of the last read.
    if (!link.checksSkipped() && !identity.check()) {
        emit m->Err();
        return false;
    }
    return true;
}

void TDevLoadRunner::flash(TMem *m)
{
    if (!ready(m))
        return;
    // Declared before the loader, which keeps a reference to it.
    TDevSpiTunnel spi = link.spiTunnel();
    TDevFlashLoader loader(spi, pause, [this](const QString &s) { link.log(s); });
    loader.run(m, identity.header().model());
}

void TDevLoadRunner::mcu(TMem *m)
{
    if (!ready(m))
        return;
    TDevMcuLoader loader(link.buffer(), TDevUsb::CmdBufSize, link.transferSize(),
                         [this](int n, bool swapAll) { return link.bootTransfer(n, swapAll); }, pause,
                         [this](const QString &s) { link.log(s); }, link.verbose());
    loader.run(m, identity.header().model());
}
