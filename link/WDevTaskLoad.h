#pragma once

#include "link/WDevTaskFlash.h"

class TK526;
struct TDevFile;

// Writes the configuration image to the controller's flash.
class WDevTaskLoad : public WDevTaskFlash
{
    Q_OBJECT
public:
    WDevTaskLoad(TK526 *main, TDevThread *link, TDevFile *image);

private:
    void init(TK526 *main, TDevThread *link, TDevFile *image);

    TDevFile *image = nullptr;
};
