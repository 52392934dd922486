#pragma once

#include <QCoreApplication>

class TDevTransport;
class TMem;

// Loads DSP firmware into a controller in its boot mode: a controller that
// could not be connected normally is opened in the boot configuration and
// the image written to the boot endpoint in pieces of 64 bytes; the device
// is closed afterwards. Progress and the outcome go out through the TMem:
// Stt, Cnt, then Stp or Err.
class TDevBootLoader
{
    Q_DECLARE_TR_FUNCTIONS(TDevBootLoader)
public:
    explicit TDevBootLoader(TDevTransport &link);

    void run(TMem *m);

private:
    TDevTransport &link;
};
