// MCU firmware load (request 6): the loader over the link's raw exchange.
#include "link/TDevThread.h"

#include "link/TDevMcuLoader.h"
#include "link/TMem.h"

void TDevThread::mcuLoad(TMem *m)
{
    if (!loadable(m))
        return;
    TDevMcuLoader loader(link.buffer(), CmdBufSize, link.transferSize(),
                         [this](int n, bool swapAll) { return link.bootTransfer(n, swapAll); },
                         [this](int ms) { pause(ms); }, [this](const QString &s) { log(s); },
                         link.verbose());
    loader.run(m, ident().model);
}
