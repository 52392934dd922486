#pragma once

#include <QAudio>
#include <QAudioDeviceInfo>
#include <QList>
#include <QObject>
#include <QStringList>
#include <atomic>

// The PC's audio devices as the program uses them: those of one back-end
// (PulseAudio when its server answers, otherwise ALSA), its default device
// first. The settings windows list and the engine opens devices from this one
// list, so a stored name is the name the engine opens. GUI thread only.
class TAudDevices : public QObject
{
    Q_OBJECT
public:
    static TAudDevices *instance();

    // Lists the devices again and chooses the back-end; a new choice is logged.
    void refresh();
    // The devices of that mode, listed at the first use.
    const QList<QAudioDeviceInfo> &devices(QAudio::Mode mode);
    QStringList names(QAudio::Mode mode);
    // The device whose name, cut to 64 units, is the stored one. A name not
    // listed makes the list again once (a device plugged in since).
    bool find(QAudio::Mode mode, quint16 nameLen, const quint16 *name, QAudioDeviceInfo *out);
    // The toolkit plugin of the back-end in use (TAudDevList's realms).
    QString backend();
    // Messages of the ALSA library seen so far (only the first reaches the log).
    int alsaMessages() const { return alsaCount.load(); }

signals:
    void mes(QString s);

private:
    TAudDevices();
    void alsaMessage(const QString &text);
    static void onAlsaError(const char *file, int line, const char *function, int err, const char *fmt, ...);

    QList<QAudioDeviceInfo> lists[2]; // outputs, inputs
    bool listed = false;
    QString realm;
    QString logged; // the back-end last logged
    static std::atomic<int> alsaCount;
};
