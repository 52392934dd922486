/*
 * Runs two pages over private copies of two separate memory blocks and writes both blocks back
 * together. Data goes from the blocks to the copies, to the controls, and returns through check()
 * and then write(). At level 0 the pages' initial values are stored instead of the blocks being
 * loaded.
 */
#include "controller/ports/WDevRecoderWin.h"

#include <QTabWidget>
#include <cstring>

#include "controller/ports/WDevRadioPage.h"

WDevRecoderWin::WDevRecoderWin(TK526 *main, quint8 *block1, quint8 *block2, quint8 level, PageMaker makeCtrl,
                               PageMaker makeAud)
    : WDevPageWindow(main, QStringLiteral(":/images/recoder.png")), block1(block1), block2(block2)
{
    std::memcpy(copy1, block1, CtrlSize);
    std::memcpy(copy2, block2, OutputSize);
    ctrl = makeCtrl(tabs(), level, 0);
    tabs()->addTab(ctrl, ctrl->objectName());
    aud = makeAud(tabs(), level, 0);
    tabs()->addTab(aud, aud->objectName());
    if (level == 0) {
        check();   // the defaults reach both copies whatever the check says
        write();
    } else {
        ctrl->setCfg(copy1);
        aud->setCfg(copy2);
    }
    finishConstruction(level);
}

WDevRecoderWin::~WDevRecoderWin()
{
    // clear() does not delete the pages, so they are deleted here.
    tabs()->clear();
    delete ctrl;
    delete aud;
}

// Also fills the copies, so it has to run before write(). A refusal by the control page leaves the
// audio copy as it was.
bool WDevRecoderWin::check()
{
    if (!ctrl->getCfg(copy1))
        return false;
    return aud->getCfg(copy2);
}

void WDevRecoderWin::write()
{
    std::memcpy(block1, copy1, CtrlSize);
    std::memcpy(block2, copy2, OutputSize);
}

void WDevRecoderWin::Save()
{
    if (!check()) {
        warnInvalid();
        return;
    }
    write();
    saved();
}

void WDevRecoderWin::Default()
{
    ctrl->setDefault();
    aud->setDefault();
}
