// Closing the program while the lookup of the host's own name hangs (a
// silent name server): the event loop, the toolkit's teardown and the
// program's end do not wait for it.
#include <QApplication>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <unistd.h>

#include "app/TK526.h"
#include "app/TProgram.h"
#include "terminal/engine/TNetLocalHost.h"

namespace {

// A resolver that answers only when the test lets it (or, should the
// program wait for it, after a minute, which the checks then see).
struct SilentResolver
{
    std::mutex lock;
    std::condition_variable changed;
    bool entered = false;
    bool answered = false;

    QList<quint32> resolve()
    {
        std::unique_lock<std::mutex> hold(lock);
        entered = true;
        changed.notify_all();
        changed.wait_for(hold, std::chrono::minutes(1), [] { return false; });
        answered = true;
        return {0x0A000001};
    }
    bool waitEntered()
    {
        std::unique_lock<std::mutex> hold(lock);
        return changed.wait_for(hold, std::chrono::seconds(30), [this] { return entered; });
    }
    // Entered and still held: nobody waited for it.
    bool holding()
    {
        std::lock_guard<std::mutex> hold(lock);
        return entered && !answered;
    }
};

// Never destroyed: its thread may still be inside it when the program ends.
SilentResolver &silent()
{
    static SilentResolver *r = new SilentResolver;
    return *r;
}

void checkAfterStatics()
{
    if (!silent().holding()) {
        std::fputs("FAIL: the program's end waited for the name lookup\n", stderr);
        std::fflush(stderr);
        ::_exit(1);
    }
}

} // namespace

class TestShutdown : public QObject
{
    Q_OBJECT
private slots:
    void closedWhileTheLookupHangs();
};

void TestShutdown::closedWhileTheLookupHangs()
{
    TProgram::prepare(qApp);
    QVERIFY(silent().waitEntered());
    QPointer<TK526> w = new TK526; // delete-on-close
    w->show();
    QTimer::singleShot(0, w, &QWidget::close);
    QTRY_VERIFY(w.isNull());
    QVERIFY(silent().holding());
    // A channel's automatic address meanwhile comes from the interfaces.
    TNetLocalHost::automatic();
    QVERIFY(silent().holding());
}

int main(int argc, char **argv)
{
    // Registered first, so it runs after the toolkit's statics are gone.
    std::atexit(&checkAfterStatics);
    TNetLocalHost::setResolver([](const QString &) { return silent().resolve(); });
    int failed = 0;
    {
        QApplication app(argc, argv);
        TestShutdown test;
        failed = QTest::qExec(&test, argc, argv);
    }
    if (!silent().holding()) {
        std::fputs("FAIL: the toolkit's teardown waited for the name lookup\n", stderr);
        return 1;
    }
    return failed;
}

#include "tst_shutdown.moc"
