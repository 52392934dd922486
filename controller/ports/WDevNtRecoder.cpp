/*
 * Passes the shared recorder window two page factories, one for the NT control page and one for
 * the NT audio page.
 */
#include "controller/ports/WDevNtRecoder.h"

#include "controller/ports/WDevNtRecoderAud.h"
#include "controller/ports/WDevNtRecoderCtrl.h"

WDevNtRecoder::WDevNtRecoder(TK526 *main, quint8 *block1, quint8 *block2, quint8 level)
    : WDevRecoderWin(main, block1, block2, level, WDevRadioPage::make<WDevNtRecoderCtrl>,
                     WDevRadioPage::make<WDevNtRecoderAud>)
{
}
