#pragma once

#include <QObject>

class TDevRelay;

// Progress reporter of one flash or MCU transfer of the USB link. The link
// fills base, data and length when the request runs and emits the signals
// from its own thread: Stt once started (with the controller's model code),
// Cnt with the bytes done, Chk when verification begins (the count restarts
// at 0), then exactly one of Stp (success) or Err (failure). Its relay
// repeats them in the GUI thread for the task windows' followers.
class TMem : public QObject
{
    Q_OBJECT
public:
    // The four transfers of the link and their target memory bases.
    enum : int { Board = 0, Dsp = 1, Mcu = 2, Config = 3, Count = 4 };
    static quint32 baseOf(int index);

    explicit TMem(quint32 baseAddress);

    TDevRelay *relay() const { return rep; }

    quint32 base;
    const quint8 *data = nullptr;
    int length = 0;

signals:
    void Stt(ushort model);
    void Chk();
    void Stp();
    void Err();
    void Cnt(uint bytes);

private:
    TDevRelay *rep;
};
