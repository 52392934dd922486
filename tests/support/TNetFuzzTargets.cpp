/*
 * Turns fuzz input into calls on the shared engine rig: a panel is opened, bytes are fed in and
 * the panel is closed again, so inputs can follow one another on one rig.
 */
#include "TNetFuzzTargets.h"

#include <QByteArray>

#include "TEngineFuzzRig.h"

namespace {
const int DatagramUnit = 7; // so that long datagrams come up too
const quint8 KindCrcMatched = 0x01;
const quint8 KindRefusedFirst = 0x02;
}

void fuzzNetXcmpStream(const uint8_t *data, size_t size)
{
    if (size == 0)
        return;
    TEngineFuzzRig &rig = TEngineFuzzRig::instance();
    // A first byte of 0x45 gives segments of 6 bytes and class 1.
    const int cut = data[0] % 64 + 1;
    rig.openPanel(quint8(data[0] >> 6));
    rig.feedXcmp(QByteArray(reinterpret_cast<const char *>(data + 1), int(size - 1)), cut);
    rig.closePanel();
}

void fuzzNetDatagrams(const uint8_t *data, size_t size)
{
    TEngineFuzzRig &rig = TEngineFuzzRig::instance();
    rig.openPanel(WTerm::ClassDm);
    size_t at = 0;
    while (at + 2 <= size) {
        const quint8 kind = data[at];
        const size_t want = size_t(data[at + 1]) * DatagramUnit;
        at += 2;
        // A length byte of 3 asks for 21 bytes; with 10 left it gets 10.
        const size_t n = want < size - at ? want : size - at;
        rig.feedDatagram(QByteArray(reinterpret_cast<const char *>(data + at), int(n)), kind & KindCrcMatched,
                         kind & KindRefusedFirst);
        at += n;
    }
    rig.closePanel();
}
