#pragma once

#include <QAudio>
#include <QObject>
#include <QStringList>
#include <atomic>
#include <memory>

#include "terminal/engine/TAudAlsaList.h"

// The PC's audio devices as the program uses them: those of one back-end
// (the sound server's once it has answered, as its connection lists them;
// otherwise ALSA's), its default device first. The settings windows list and
// the engine opens devices from this one list, so a stored name is the name
// the engine opens. The server's list follows the server's own events;
// ALSA's is listed by ALSA on a thread of its own (TAudAlsaList), waited for
// with a bound: one held longer comes as a change. No list or device goes
// through the toolkit's audio plugins' device lists. GUI thread only.
class TAudDevices : public QObject
{
    Q_OBJECT
public:
    static TAudDevices *instance();

    // Lists the devices again and chooses the back-end; a new choice is logged.
    // ALSA's list is waited for at most AlsaWaitMs.
    void refresh();
    static const int AlsaWaitMs = 30;
    // The names of the devices of that mode, listed at the first use.
    QStringList names(QAudio::Mode mode);
    // The device whose name, cut to 64 units, is the stored one. A name not
    // listed makes ALSA's list again once (a device plugged in since).
    bool find(QAudio::Mode mode, quint16 nameLen, const quint16 *name, QString *out);
    // The same in the list as it stands (listed once at the first use).
    bool listed(QAudio::Mode mode, quint16 nameLen, const quint16 *name, QString *out = nullptr);
    // Whether the devices are the sound server's.
    bool onServer();
    // Whether the devices have been listed yet.
    bool hasList() const { return isListed; }
    // Counts the listings that changed the lists or the back-end.
    quint32 generation() const { return gen; }
    // The toolkit plugin of the back-end in use (TAudDevList's realms).
    QString backend();
    // Messages of the ALSA library seen so far. Only the first while ALSA is
    // the back-end reaches the log: on the sound server's they come from the
    // toolkit probing ALSA's cards and mean nothing to the program.
    int alsaMessages() const { return alsaCount.load(); }

signals:
    void mes(QString s);
    // A listing changed the lists or the back-end (generation() is the new count).
    void changed();

private:
    TAudDevices();
    void alsaMessage(const QString &text);
    void listAlsa();
    void alsaListed(const std::shared_ptr<TAudAlsaList::Listing> &l);
    void take(const QString &newRealm, const QStringList &outputs, const QStringList &inputs);
    static void onAlsaError(const char *file, int line, const char *function, int err, const char *fmt, ...);

    QStringList lists[2]; // outputs, inputs
    std::shared_ptr<TAudAlsaList::Listing> alsaListing; // on its way
    bool alsaWaited = false; // the listing on its way was waited for once
    bool alsaAgain = false;  // asked for again while one was on its way
    bool isListed = false;
    quint32 gen = 0;
    QString realm;
    QString logged; // the back-end last logged
    static std::atomic<int> alsaCount;
    static std::atomic<bool> alsaPosted; // a message on its way to alsaMessage
    static std::atomic<bool> alsaLogged;
};
