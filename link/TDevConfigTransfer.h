#pragma once

#include <QCoreApplication>
#include <QMutex>
#include <deque>
#include <functional>
#include <memory>

#include "link/TDevFile.h"

class QObject;
class TDevIdentity;
class TDevLoadRunner;
class TDevTransport;
class TMem;

// The configuration image between the PC and the controller's SPI flash.
// The read takes the identity block and the configuration from flash into
// the receive image (its header from the identification), checks the flash
// CRC and hands the image over; the write checks that an image fits the
// connected controller and loads its flash form.
class TDevConfigTransfer
{
    Q_DECLARE_TR_FUNCTIONS(TDevConfigTransfer)
public:
    // The read's progress and outcome (the link's read signals).
    struct Hooks
    {
        std::function<void(ushort model)> started;
        std::function<void(uint bytes)> counted;
        std::function<void(TDevFile *image)> stopped;   // the hand-over image
        std::function<void()> failed;
    };
    using Pause = std::function<void(int ms)>;

    // gui: an object of the thread the stopped() receivers run in; the
    // hand-over image is released there after them.
    TDevConfigTransfer(TDevTransport &link, TDevIdentity &identity, TDevLoadRunner &loads, QObject *gui,
                       Hooks hooks, Pause pause);
    TDevConfigTransfer(const TDevConfigTransfer &) = delete;
    TDevConfigTransfer &operator=(const TDevConfigTransfer &) = delete;

    void read();
    // m->data: the 2432-byte image; its flash form goes to the flash loader.
    void write(TMem *m);

private:
    bool flashRead(quint32 address, quint32 *count, quint8 *dst, quint32 bytes);
    // Hands the receive image to stopped() as a private copy that stays
    // untouched until the receivers have run in the GUI thread.
    void handOver();

    TDevTransport &link;
    TDevIdentity &identity;
    TDevLoadRunner &loads;
    QObject *gui;
    Hooks hooks;
    Pause pause;
    TDevFile image = {};                   // the receive image
    QMutex handOverMutex;                  // the hand-over list
    std::deque<std::unique_ptr<TDevFile>> handedOver;
};
