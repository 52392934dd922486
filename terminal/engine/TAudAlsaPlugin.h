#pragma once

class QAudioSystemPlugin;

// The toolkit's ALSA audio plugin, loaded by itself. The toolkit's own
// device classes load every audio plugin, and its PulseAudio one connects
// to the sound server at once and waits for it without a bound, keeping a
// second connection and a thread for the program's life.
class TAudAlsaPlugin
{
public:
    // The plugin (nullptr when it is not installed); loaded at the first call.
    static QAudioSystemPlugin *instance();
};
