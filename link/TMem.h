#pragma once

#include <QObject>
#include <atomic>

// Progress reporter of one flash or MCU transfer of the USB link. The link
// fills base, data and length when the request runs and emits the signals
// from its own thread: Stt once started (with the controller's model code),
// Cnt with the bytes done, Chk when verification begins (the count restarts
// at 0), then exactly one of Stp (success) or Err (failure).
//
// Several requests may use one object in turn (a cancelled window's request
// runs on while the next window posts its own). The object therefore
// repeats every signal in its own thread, the GUI's, as the *Here signals,
// and keeps the number of ends still to come for the requests posted so
// far: a window reads owed() before it posts, follows the *Here signals and
// lets that many ends pass before the signals are its own.
class TMem : public QObject
{
    Q_OBJECT
public:
    // The four transfers of the link and their target memory bases.
    enum : int { Board = 0, Dsp = 1, Mcu = 2, Config = 3, Count = 4 };
    static quint32 baseOf(int index);

    explicit TMem(quint32 baseAddress);

    // A request for this object was queued (called by the link).
    void posted();
    // Ends (Stp or Err) not yet repeated here for the requests queued so far.
    int owed() const { return owedEnds.load(); }

    quint32 base;
    const quint8 *data = nullptr;
    int length = 0;

signals:
    void Stt(ushort model);
    void Chk();
    void Stp();
    void Err();
    void Cnt(uint bytes);

    // The same signals, in order, in this object's thread.
    void sttHere(ushort model);
    void chkHere();
    void stpHere();
    void errHere();
    void cntHere(uint bytes);

private:
    void ended();

    std::atomic<int> owedEnds{0};
};
