#pragma once

#include "link/WDevTask.h"

class TK526;

// Loads DSP firmware in the DSP's boot mode (the controller is not connected).
class WDevTaskBoot : public WDevTask
{
    Q_OBJECT
public:
    WDevTaskBoot(TK526 *main, TDevThread *link, const char *image, int length);

    static constexpr int CloseAfterSuccessMs = 1000;

private slots:
    void Start(ushort model);
    void Stop();
    void Error();

private:
    void init(TK526 *main, TDevThread *link, const char *image, int length);
};
