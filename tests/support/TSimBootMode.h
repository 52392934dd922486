#pragma once

// The boot-mode personality of the simulated controller: a DSP without
// firmware that offers only USB configuration 1 and takes the firmware image
// on endpoint 0x06. Every piece written there is recorded.
//
// Failure modes, each hitting one piece by its index (0 = first):
//  - a write error: the write returns a negative libusb result;
//  - a short write: the write takes only part of the piece and returns that
//    count (the rest is not recorded).

#include <QByteArray>
#include <QList>
#include <QMap>

class TSimController;

class TSimBootMode
{
public:
    enum : int { EpBoot = 0x06 };

    // Turns ctl into a boot-mode controller and takes its endpoint 0x06.
    void attach(TSimController &ctl);

    void failPiece(int index, int result);   // negative: error, else bytes taken

    QList<QByteArray> pieces() const;
    QByteArray image() const;                // the pieces joined

private:
    int write(const QByteArray &bytes);

    QList<QByteArray> got;
    QMap<int, int> failures;
    int seen = 0;
};
