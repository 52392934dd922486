#pragma once

#include "link/WDevTaskFlash.h"

class TK526;

// Writes the board identity block to the controller's flash.
class WDevTaskBrd : public WDevTaskFlash
{
    Q_OBJECT
public:
    WDevTaskBrd(TK526 *main, TDevThread *link, const quint8 *block, int length);

private:
    void init(TK526 *main, TDevThread *link, const quint8 *block, int length);
};
