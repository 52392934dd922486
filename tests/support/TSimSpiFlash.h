#pragma once

// The controller's SPI NOR flash as the SPI tunnel command (Id 0, Op 1) of
// the simulated controller reaches it: 512 KiB, 256-byte pages, a status
// register with the write-enable latch (WEL) and the write-in-progress bit.
// A page erase sets the page to 0xFF; a program ANDs the bytes into the
// array, wrapping inside the page as the real part does. Erase and program
// need WEL, clear it and are ignored while the flash is busy, so a missing
// erase or write enable shows up as wrong data, not as a silent success.
//
// Failure modes of the part itself (transport faults are TSimFault's):
//  - busy for a number of status reads after each erase or program;
//  - stuck busy: the write-in-progress bit never clears;
//  - stuck bytes: an address that always reads a fixed value.
//
// The trace holds one line per SPI transaction ("RDSR", "WREN",
// "PE 0x60000", "PP 0x60000 211", "READ 0x60000 211") and whatever the test
// notes between them (e.g. the link's waits).

#include <QByteArray>
#include <QMap>
#include <QStringList>

class TSimController;
struct TSimCommand;

class TSimSpiFlash
{
public:
    enum : int { Size = 0x80000, PageSize = 256 };
    enum : quint8 { StatusBusy = 0x01, StatusWel = 0x02 };

    TSimSpiFlash();

    // Answers the controller's SPI tunnel command from now on.
    void attach(TSimController &ctl);

    // Contents (any thread; addresses wrap at the flash end).
    QByteArray bytes(quint32 address, int n) const;
    void load(quint32 address, const QByteArray &bytes);
    void fill(quint8 value);

    // Failure modes.
    void setBusyPolls(int polls);           // status reads busy after PE/PP
    void setStuckBusy(bool on);
    void setStuckByte(quint32 address, quint8 value);

    // Transactions and notes, in order.
    QStringList trace() const;
    void note(const QString &line);
    void clearTrace();
    int erases() const;
    int programs() const;
    // Erase or program commands refused for lack of WEL or while busy.
    int refused() const;

    // One SPI transaction: the bytes after the command header; `want` is
    // the command's RdS. Returns the reply bytes. Lock held by the caller.
    QByteArray transact(const QByteArray &spi, int want);

private:
    quint8 readByte(quint32 address) const;
    bool startWrite(const char *what);

    QByteArray mem;
    quint8 status = 0;
    int busyLeft = 0;
    int busyPolls = 0;
    bool stuckBusy = false;
    QMap<quint32, quint8> stuck;
    QStringList lines;
    int eraseCount = 0;
    int programCount = 0;
    int refusedCount = 0;
};
