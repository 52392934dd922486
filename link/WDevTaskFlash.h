#pragma once

#include "link/WDevTask.h"

class TMem;

// Task window that follows one flash or MCU transfer of a TMem object:
// start, verification, end or failure, each with its own status text.
class WDevTaskFlash : public WDevTask
{
    Q_OBJECT
protected:
    struct Texts
    {
        QString start;      // phrases after "Контроллер <model>, "
        QString check;
        QString end;
        QString error;      // whole text
        QString bootName;   // model text of a controller in boot mode (code 0)
        QString otherName;  // model text of a code outside the family
    };

    WDevTaskFlash();
    // Connects the transfer's signals in the order Stt, Chk, Stp, Err, Cnt.
    void follow(TMem *mem, const Texts &texts);

    static constexpr int CloseAfterSuccessMs = 1000;

private slots:
    void Start(ushort model);
    void Check();
    void Stop();
    void Error();

private:
    Texts texts;
};
