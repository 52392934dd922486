#pragma once

#include <QAudioSystemPlugin>

// The toolkit's ALSA audio plugin, loaded by itself. The toolkit's own
// device classes load every audio plugin, and its PulseAudio one connects
// to the sound server at once and waits for it without a bound, keeping a
// second connection and a thread for the program's life.
class TAudAlsaPlugin
{
public:
    // The plugin (nullptr when it is not installed); loaded at the first call.
    static QAudioSystemPlugin *instance();

    // The device that `make`, the plugin's createInput or createOutput, gives
    // for that ALSA name, owned by `owner`, in that format and buffer size;
    // nullptr without the plugin or the device.
    template <class Device>
    static Device *create(Device *(QAudioSystemPlugin::*make)(const QByteArray &), const QString &alsaName,
                          const QAudioFormat &format, int bufferBytes, QObject *owner)
    {
        QAudioSystemPlugin *alsa = instance();
        Device *device = alsa ? (alsa->*make)(alsaName.toLatin1()) : nullptr;
        if (device) {
            device->setParent(owner);
            device->setFormat(format);
            device->setBufferSize(bufferBytes);
        }
        return device;
    }
};
