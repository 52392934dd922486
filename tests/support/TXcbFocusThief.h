#pragma once

#include <QString>

class QWidget;
struct xcb_connection_t;

// Another X client on the display the program runs on: a small window of
// its own that takes the input focus, as another program does when the
// dispatcher turns to it. Only where the program runs on xcb.
class TXcbFocusThief
{
public:
    enum : int { FocusWaitMs = 5000 };   // a focus change reaching the program

    TXcbFocusThief();
    ~TXcbFocusThief();
    TXcbFocusThief(const TXcbFocusThief &) = delete;
    TXcbFocusThief &operator=(const TXcbFocusThief &) = delete;

    // Why there is no such client, or what failed last: empty when all went well.
    QString unavailable() const { return why; }
    // The program's window given the focus, as the window manager does as
    // it shows it, and the program active (waited for at most FocusWaitMs).
    bool focusProgram(QWidget *program);
    // He turns from the program's window to the other client and back, as
    // the window manager gives the focus on his clicks: each change waited
    // for (the program's application state) for at most FocusWaitMs.
    bool awayAndBack(QWidget *program);

private:
    xcb_connection_t *conn = nullptr;
    quint32 window = 0;
    QString why;

    bool setFocus(quint32 to);
    bool reached(bool active, const char *step);
};
