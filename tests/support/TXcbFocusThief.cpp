/*
 * Opens a second connection to the X server, maps a small window on it and moves the input focus
 * between that window and the program's, waiting for Qt to notice. The constructor gets as far as
 * the window or records a reason; without a window both public moves return false at once.
 */
#include "TXcbFocusThief.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QGuiApplication>
#include <QWidget>
#include <xcb/xcb.h>

TXcbFocusThief::TXcbFocusThief()
{
    if (QGuiApplication::platformName() != QLatin1String("xcb")) {
        why = QStringLiteral("the program does not run on xcb");
        return;
    }
    conn = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(conn)) {
        why = QStringLiteral("no connection to the X server at DISPLAY");
        return;
    }
    xcb_screen_t *screen = xcb_setup_roots_iterator(xcb_get_setup(conn)).data;
    if (!screen) {
        why = QStringLiteral("the X server has no screen");
        return;
    }
    window = xcb_generate_id(conn);
    // Override-redirect: no window manager is asked to place it.
    const quint32 values[] = {1};
    xcb_create_window(conn, XCB_COPY_FROM_PARENT, window, screen->root, 0, 0, 16, 16, 0,
                      XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual, XCB_CW_OVERRIDE_REDIRECT, values);
    // The server handles one connection's requests in order, so the window is mapped before a
    // focus request names it; X refuses the focus to a window that is not viewable.
    xcb_map_window(conn, window);
}

TXcbFocusThief::~TXcbFocusThief()
{
    if (conn) {
        if (window)
            xcb_destroy_window(conn, window);
        // xcb_connect never returns null, so a failed connection is released here too, with window
        // still 0.
        xcb_disconnect(conn);
    }
}

bool TXcbFocusThief::setFocus(quint32 to)
{
    // The current time: the program's own request would carry an older one
    // than the last focus change and be ignored.
    xcb_void_cookie_t c = xcb_set_input_focus_checked(conn, XCB_INPUT_FOCUS_POINTER_ROOT, to, XCB_CURRENT_TIME);
    xcb_generic_error_t *err = xcb_request_check(conn, c);
    if (err) {
        why = QStringLiteral("the X server refused the input focus to window %1 (error %2)")
                  .arg(to)
                  .arg(err->error_code);
        free(err);
        return false;
    }
    return true;
}

bool TXcbFocusThief::reached(bool active, const char *step)
{
    const Qt::ApplicationState want = active ? Qt::ApplicationActive : Qt::ApplicationInactive;
    QDeadlineTimer deadline(FocusWaitMs);
    while (QGuiApplication::applicationState() != want) {
        if (deadline.hasExpired()) {
            why = QStringLiteral("the program not %1 %2 ms after %3")
                      .arg(active ? QStringLiteral("active") : QStringLiteral("inactive"))
                      .arg(int(FocusWaitMs))
                      .arg(QLatin1String(step));
            return false;
        }
        // Qt learns of the focus change from events on its own connection, so the state would not
        // change without this.
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return true;
}

bool TXcbFocusThief::focusProgram(QWidget *program)
{
    if (!conn || !window || !program)
        return false;
    return setFocus(quint32(program->window()->winId())) && reached(true, "the focus given to the program");
}

bool TXcbFocusThief::awayAndBack(QWidget *program)
{
    if (!conn || !window || !program)
        return false;
    // Waiting for inactive first keeps the old active state from passing for the return. The first
    // step to fail ends the chain and leaves its reason in why.
    return setFocus(window) && reached(false, "the focus taken by the other client")
           && setFocus(quint32(program->window()->winId())) && reached(true, "the focus given back");
}
