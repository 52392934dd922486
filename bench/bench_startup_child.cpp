// The process that bench_startup starts and times: the program's own main
// (K516_PROGRAM) or a bare Qt main window (at the program's size, 900 x 600,
// or with --default-size at the toolkit's), each reporting on stdout once
// its window has been exposed and painted, then leaving without tear-down.
#include <QApplication>
#include <QMainWindow>
#include <QWindow>
#include <cstdio>
#include <unistd.h>

#ifdef K516_PROGRAM
#include "app/TK526.h"
#include "app/TProgram.h"
#endif

namespace {

// The native window exists from the show on; the report is posted behind
// its first expose: the window paints while handling it, and posted events
// come before any timer the program may have set for then.
class TShownProbe : public QObject
{
public:
    explicit TShownProbe(QWidget *w) : w(w) { w->installEventFilter(this); }

    bool eventFilter(QObject *o, QEvent *e) override
    {
        if (o == w && e->type() == QEvent::Show && w->windowHandle()) {
            w->removeEventFilter(this);
            w->windowHandle()->installEventFilter(this);
        } else if (o == w->windowHandle() && e->type() == QEvent::Expose && w->windowHandle()->isExposed()
                   && !done) {
            done = true;
            QCoreApplication::postEvent(this, new QEvent(QEvent::User), Qt::HighEventPriority);
        }
        return false;
    }

protected:
    void customEvent(QEvent *) override
    {
        std::fputs("shown\n", stdout);
        std::fflush(stdout);
        _exit(0); // the tear-down is not measured
    }

private:
    QWidget *w;
    bool done = false;
};

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
#ifdef K516_PROGRAM
    TProgram::prepare(&app);
    QMainWindow *w = new TK526; // delete-on-close
#else
    QMainWindow *w = new QMainWindow;
    w->setAttribute(Qt::WA_DeleteOnClose);
    if (!app.arguments().contains(QStringLiteral("--default-size")))
        w->resize(900, 600);
#endif
    TShownProbe shown(w);
    w->show();
    return app.exec();
}
