#pragma once

#include <functional>

#include "link/TDevFile.h"

class TDevFifoBank;
class TDevTransport;

// The controller's status reports (general, port, network, network channel)
// and their resets, each reply put as one record into its FIFO of the bank.
// Nothing without an open device; reply data taken with replySize().
class TDevReportPoll
{
public:
    using Ident = std::function<TDevIdent()>;

    TDevReportPoll(TDevTransport &link, TDevFifoBank *bank, Ident ident);

    void general();
    void resetGeneral();
    void port(quint8 port);
    void resetPort(quint8 port);
    void net();
    void resetNet();
    void netCh(quint8 ch);
    void resetNetCh(quint8 ch);

private:
    TDevTransport &link;
    TDevFifoBank *bank;
    Ident ident;
};
