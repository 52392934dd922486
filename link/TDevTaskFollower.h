#pragma once

#include <QObject>

class TDevRelay;
struct TDevFile;

// Follows one request among those that share a relay: created before its
// window posts the request, it lets pass the signals of the requests queued
// earlier (their ends still owed) and everything after its own end, and
// hands on only its own request's signals.
class TDevTaskFollower : public QObject
{
    Q_OBJECT
public:
    TDevTaskFollower(TDevRelay *relay, QObject *parent);

signals:
    void start(ushort model);
    void check();
    void count(uint bytes);
    void stop(TDevFile *image);
    void error();

private:
    bool foreign() const { return ahead > 0 || ownEnded; }
    // An end: true when another request's and let pass; the own one is noted.
    bool passEnd();

    int ahead;           // ends of earlier requests still to pass
    bool ownEnded = false;
};
