#pragma once

#include <QObject>
#include <atomic>

struct TDevFile;

// Repeats the signals of one kind of link transfer in this object's thread
// (the GUI's), in the order the link emitted them, and counts the ends
// (stop or failure) still to come for the requests queued so far. Several
// requests may share one kind in turn: a cancelled window's request runs on
// while the next window posts its own. A TDevTaskFollower reads owed() before
// its window posts and so knows which end is its own.
class TDevRelay : public QObject
{
    Q_OBJECT
public:
    explicit TDevRelay(QObject *parent = nullptr);

    // A request of this kind was queued (called by the link, any thread).
    void posted();
    // Ends not yet repeated here for the requests queued so far.
    int owed() const { return owedEnds.load(); }

    // The link's signals, to be connected from the source (queued when the
    // link thread emits, direct when this thread does).
    void started(ushort model) { emit sttHere(model); }
    void checking() { emit chkHere(); }
    void counted(uint bytes) { emit cntHere(bytes); }
    void stopped(TDevFile *image = nullptr);
    void failed();

signals:
    void sttHere(ushort model);
    void chkHere();
    void cntHere(uint bytes);
    void stpHere(TDevFile *image);   // the read's image, null for the others
    void errHere();

private:
    void ended();

    std::atomic<int> owedEnds{0};
};
