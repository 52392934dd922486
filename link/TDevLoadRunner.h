#pragma once

#include <QCoreApplication>
#include <functional>

class TDevIdentity;
class TDevTransport;
class TMem;

// The entry points of the SPI flash and MCU loads: the link checked fit for
// a load (device open; versions, unless the service mode skips the checks),
// then the loader run over the transport. An unfit link is logged and the
// TMem's Err() emitted (no Stt).
class TDevLoadRunner
{
    Q_DECLARE_TR_FUNCTIONS(TDevLoadRunner)
public:
    using Pause = std::function<void(int ms)>;

    TDevLoadRunner(TDevTransport &link, TDevIdentity &identity, Pause pause);

    // The device open and its versions checked; otherwise logged and Err().
    bool ready(TMem *m);

    void flash(TMem *m);
    void mcu(TMem *m);

private:
    TDevTransport &link;
    TDevIdentity &identity;
    Pause pause;
};
