#pragma once

#include "link/WDevTask.h"

class TK526;
struct TDevFile;

// Reads the configuration from the controller into the main window's read
// buffer; a controller outside the family (boot mode included) ends it.
class WDevTaskRead : public WDevTask
{
    Q_OBJECT
public:
    WDevTaskRead(TK526 *main, TDevThread *link, TDevFile *readBuffer);

    static constexpr int CloseAfterSuccessMs = 500;

private slots:
    void Start(ushort model);
    void Stop(TDevFile *dev);
    void Error();

private:
    void init(TK526 *main, TDevThread *link, TDevFile *readBuffer);

    TDevFile *readBuffer = nullptr;
};
