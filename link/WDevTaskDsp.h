#pragma once

#include "link/WDevTaskFlash.h"

class TK526;

// Loads DSP firmware into the controller's flash.
class WDevTaskDsp : public WDevTaskFlash
{
    Q_OBJECT
public:
    WDevTaskDsp(TK526 *main, TDevThread *link, const char *image, int length);

private:
    void init(TK526 *main, TDevThread *link, const char *image, int length);
};
