// MCU firmware load (request 6): the loader over the link's raw exchange.
#include "link/TDevThread.h"

#include "link/TDevMcuLoader.h"
#include "link/TMem.h"

void TDevThread::mcuLoad(TMem *m)
{
    if (!isOpen()) {
        log(tr("Ошибка, контроллер VELT K-516A не подключен"));
        emit m->Err();
        return;
    }
    if (!checksSkipped() && !checkVersions()) {
        emit m->Err();
        return;
    }
    TDevMcuLoader loader(cmdBuf, CmdBufSize, txSize, [this](int n, bool swapAll) { return bootTransfer(n, swapAll); },
                         [this](int ms) { pause(ms); }, [this](const QString &s) { log(s); },
                         serviceMode == ModeVerbose);
    loader.run(m, ident().model);
}
