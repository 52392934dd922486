/*
 * Plays a DSP waiting for firmware: write() looks up each arriving piece's index in the scripted
 * failures and keeps the accepted bytes for pieces() and image().
 */
#include "TSimBootMode.h"

#include <algorithm>
#include <mutex>

#include "TSimController.h"
#include "TSimUsb.h"

namespace {
using Lock = std::unique_lock<std::recursive_mutex>;
}

void TSimBootMode::attach(TSimController &ctl)
{
    ctl.setPersonality(TSimController::Personality::BootRom);
    // The callback captures this object's address, so the object must outlive the controller's use
    // of it.
    ctl.setEndpointWriter(EpBoot, [this](const QByteArray &bytes) { return write(bytes); });
}

void TSimBootMode::failPiece(int index, int result)
{
    Lock lk(TSimUsb::mutex());
    failures[index] = result;
}

QList<QByteArray> TSimBootMode::pieces() const
{
    Lock lk(TSimUsb::mutex());
    return got;
}

QByteArray TSimBootMode::image() const
{
    Lock lk(TSimUsb::mutex());
    QByteArray all;
    for (const QByteArray &p : got)
        all += p;
    return all;
}

int TSimBootMode::write(const QByteArray &bytes)
{
    // Failed pieces use up an index too: if piece 0 fails, its retry is piece 1.
    const int index = seen++;
    const auto it = failures.find(index);
    if (it == failures.end()) {
        got << bytes;
        return bytes.size();
    }
    if (it.value() < 0)
        return it.value();
    const int taken = std::min(it.value(), int(bytes.size()));
    got << bytes.left(taken);
    return taken;
}
