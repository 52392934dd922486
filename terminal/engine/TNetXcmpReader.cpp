/*
 * Cuts a byte stream into length-prefixed messages and hands them to the sink. The prefix state
 * outlives a call, so a body that has not fully arrived is picked up by a later read().
 */
#include "terminal/engine/TNetXcmpReader.h"

#include <QIODevice>

#include "link/ByteOrder.h"

TNetXcmpReader::Sink::~Sink() = default;

void TNetXcmpReader::read(QIODevice *dev, Sink *sink)
{
    for (;;) {
        if (!havePrefix) {
            if (dev->bytesAvailable() < 2)
                return;
            quint8 prefix[2];
            if (dev->read(reinterpret_cast<char *>(prefix), 2) != 2)
                return;
            pending = getBe16(prefix);
            havePrefix = true;
            dropping = pending > MaxBody;
            dropLen = pending;
        }
        if (dev->bytesAvailable() < pending)
            return;
        if (!dropping) {
            const quint16 len = pending;
            if (len > 0 && dev->read(reinterpret_cast<char *>(body), len) != len)
                return;
            // The state is back at a message boundary before the sink runs.
            pending = 0;
            havePrefix = false;
            sink->message(body, len);
            continue;
        }
        while (pending > 0) {
            // With full reads, a 1200-byte body goes in chunks of 520, 520 and 160.
            const qint64 chunk = pending < quint16(MaxBody) ? pending : quint16(MaxBody);
            const qint64 got = dev->read(reinterpret_cast<char *>(body), chunk);
            if (got <= 0)
                return; // the rest is dropped when it can be read
            pending = quint16(pending - got);
        }
        havePrefix = false;
        dropping = false;
        // pending has counted down to 0, so dropLen supplies the original length.
        sink->dropped(dropLen);
    }
}
