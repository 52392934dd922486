#pragma once

#include <QCoreApplication>
#include <QMutex>

#include "link/TDevFile.h"
#include "link/TDevFileHdr.h"

class TDevTransport;

// The connected controller's identification: its identity header read with
// commands (0, 0), (0, 3) and, for an NT controller, (6, 0), and its firmware
// versions checked. It keeps the last header read; the link thread writes it,
// ident() copies it for any thread.
class TDevIdentity
{
    Q_DECLARE_TR_FUNCTIONS(TDevIdentity)
public:
    explicit TDevIdentity(TDevTransport &link);
    TDevIdentity(const TDevIdentity &) = delete;
    TDevIdentity &operator=(const TDevIdentity &) = delete;

    // Reads the header and checks the versions; a refused version is logged,
    // a failed command is reported by the transport.
    bool check();

    // The header last read (a copy; any thread).
    TDevIdent ident() const;
    // The header last read, for the link thread (its only writer).
    const TDevFileHdr &header() const { return hdr; }

private:
    // Swaps n reply data bytes into the header at offset.
    void store(int offset, int n);

    TDevTransport &link;
    TDevIdent id = {};
    TDevFileHdr hdr;
    mutable QMutex mutex;                  // header writes and copies
};
