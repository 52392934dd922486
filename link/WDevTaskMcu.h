#pragma once

#include "link/WDevTaskFlash.h"

class TK526;

// Loads MCU firmware through the controller's MCU bootloader.
class WDevTaskMcu : public WDevTaskFlash
{
    Q_OBJECT
public:
    WDevTaskMcu(TK526 *main, TDevThread *link, const char *image, int length);

private:
    void init(TK526 *main, TDevThread *link, const char *image, int length);
};
