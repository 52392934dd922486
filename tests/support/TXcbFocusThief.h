#pragma once

#include <QString>

struct xcb_connection_t;

// Another X client on the display the program runs on: a small window of
// its own that takes the input focus, as another program does when the
// dispatcher turns to it. Only where the program runs on xcb.
class TXcbFocusThief
{
public:
    TXcbFocusThief();
    ~TXcbFocusThief();
    TXcbFocusThief(const TXcbFocusThief &) = delete;
    TXcbFocusThief &operator=(const TXcbFocusThief &) = delete;

    // Why there is no such client: empty when there is one.
    QString unavailable() const { return why; }
    // Maps the window and gives it the input focus.
    bool takeFocus();
    // Gives the focus to the program's window, as the window manager does
    // when he clicks it (the program's own request would carry an older time
    // than the focus change and be ignored).
    bool giveFocus(quint32 to);

private:
    xcb_connection_t *conn = nullptr;
    quint32 window = 0;
    QString why;

    bool setFocus(quint32 to);
};
