/*
 * Passes the shared recorder window two page factories, one for the LT control page and one for
 * the LT audio page.
 */
#include "controller/ports/WDevLtRecoder.h"

#include "controller/ports/WDevLtRecoderAud.h"
#include "controller/ports/WDevLtRecoderCtrl.h"

WDevLtRecoder::WDevLtRecoder(TK526 *main, quint8 *block1, quint8 *block2, quint8 level)
    : WDevRecoderWin(main, block1, block2, level, WDevRadioPage::make<WDevLtRecoderCtrl>,
                     WDevRadioPage::make<WDevLtRecoderAud>)
{
}
