#pragma once

#include <QObject>
#include <QStringList>
#include <QTimer>

struct pa_context;
struct pa_threaded_mainloop;

// The program's one connection to the sound server (PulseAudio or a server
// speaking its protocol), through the server's client library on its own
// threaded main loop. It lists the server's devices, follows their changes
// by the server's events, and connects again by itself every RetryMs while
// the server does not answer; never a second connection while one stands.
// The library's callbacks run on the loop's thread and post what they learn
// to the GUI thread; the GUI thread waits on the loop only with a bound.
class TAudServer : public QObject
{
    Q_OBJECT
public:
    // The first connection's bounded wait on the GUI thread (a local socket
    // answers in ms; a server answering later is joined).
    static const int FirstAnswerMs = 60;
    // Between tries while the server does not answer.
    static const int RetryMs = 3000;

    static TAudServer *instance();
    ~TAudServer() override;

    // Connected and its device lists made.
    bool ready() const { return isReady; }
    // It answered once in this run and does not now.
    bool lost() const { return wasReady && !isReady; }
    // It answered once in this run (the back-end is the server's).
    bool everReady() const { return wasReady; }
    // The devices of the server: its default first, monitors among the inputs.
    QStringList sinks() const { return sinkNames; }
    QStringList sources() const { return sourceNames; }
    // The connection and its loop, for the streams (lock the loop around use).
    pa_context *context() const { return ctx; }
    pa_threaded_mainloop *loop() const { return ml; }
    // Client connections made since the start (a test counts those made while one is held).
    int connectsMade() const { return connects; }
    // On the loop's thread, locked: a stream's creation on connection c timed
    // out in the library while c stands. The server is hung: c is dropped
    // and made again as a loss, since the server frees every stream of a
    // closed connection, one it creates late too.
    void creationTimedOut(pa_context *c);

signals:
    void serverLost();
    void serverBack();
    // The connection is ready for the first time in this run.
    void joined();
    // The device lists changed (also when the server went or came).
    void devicesChanged();
    // It has not answered since the start (once).
    void noAnswer();

private:
    TAudServer();
    void connectNow();
    void down();
    void hung(int connection);
    // Drops the connection if it failed (or always); true when dropped.
    bool drop(bool always);
    void gone();
    void dropContext();
    void listed(const QStringList &sinks, const QStringList &sources);
    void requestLists();
    void listingDone();
    template <class Info, bool Sinks>
    static void listedOne(pa_context *c, const Info *i, int eol, void *self);
    void waitFirst();
    static void onState(pa_context *c, void *self);

    pa_threaded_mainloop *ml = nullptr;
    pa_context *ctx = nullptr;
    bool isReady = false;
    bool wasReady = false;
    bool saidNoAnswer = false;
    int connects = 0;
    QStringList sinkNames;
    QStringList sourceNames;
    QTimer retry;
    struct Listing;
    Listing *listing = nullptr; // on the loop's thread only
};
