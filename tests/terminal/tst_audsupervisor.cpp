#include <QtTest>

#include "terminal/engine/TAudSupervisor.h"

// The supervisor on a test clock with an engine double, one device at a
// time (an output, then the input: one rule). Tokens, in order:
//   t<ms>   the clock        p<n>  the device's count grows by n
//   c       a look           e / f / s   it fails: I/O error, fatal error, stopped without error
//   a       it plays (active, no error)   L- / L+  its device leaves / joins the list
//   M       the server moved its stream   X / B    the server lost / back
//   Mo      the server moved it onto its own device
//   H       handed over while its device is missing (closed, said missing)
//   q       the posted events run       h+ / h-  the engine holds it / lets go
//   O       the engine opens it (new settings)
//   P       its stream is one the server may hold (the input's recording there)
// Each reopen or open the supervisor makes takes the next letter of "opens":
// y (active at once), w (opening: no state yet), n (it fails at once).
// The trace lists lines and reopens by time: F failed, FN failed not
// reopened, FW failed with the next try's time, B plays again, Mi missing,
// Mv moved, H back on its device, L server lost, A server answers, R reopen.
class TestAudSupervisor : public QObject
{
    Q_OBJECT
private slots:
    void table_data();
    void table();
};

namespace {
class Engine : public TAudSupervised
{
public:
    int dev = 0;
    bool openNow = true;
    bool isListed = true;
    bool pauses = false;
    QAudio::State st = QAudio::ActiveState;
    QAudio::Error err = QAudio::NoError;
    quint64 count = 0;
    QString opens;
    int used = 0;
    QStringList *trace = nullptr;
    TAudSupervisor *sup = nullptr;
    qint64 *now = nullptr;

    bool start()
    {
        trace->append(QStringLiteral("R@%1").arg(*now));
        const QChar c = used < opens.size() ? opens.at(used++) : QLatin1Char('?');
        openNow = true;
        if (!isListed || c == QLatin1Char('n')) {
            st = QAudio::StoppedState;
            err = QAudio::OpenError;
            return false;
        }
        st = c == QLatin1Char('y') ? QAudio::ActiveState : QAudio::IdleState;
        err = QAudio::NoError;
        return true;
    }
    bool isOpen(int d) const override { return d == dev && openNow; }
    bool named(int) const override { return true; }
    // The other devices have nothing stored: the supervisor leaves them alone.
    QString storedName(int d) const override { return d == dev ? QStringLiteral("dev") : QString(); }
    QAudio::State state(int) const override { return st; }
    QAudio::Error error(int) const override { return err; }
    quint64 progress(int) const override { return count; }
    bool reopen(int) override { return start(); }
    bool open(int d) override
    {
        // As the engine does: a device it opens is handed to the supervisor.
        const bool ok = start();
        sup->opened(d);
        return ok;
    }
    bool listed(int) const override { return isListed; }
    bool mayPause(int) const override { return pauses; }
};

QString code(const QString &line)
{
    const struct
    {
        const char *tail;
        const char *code;
    } codes[] = {{"не открылся снова, новая попытка каждые 3 с", "FN"},
                 {"остановлен с ошибкой, новая попытка через", "FW"},
                 {"остановлен с ошибкой", "F"},
                 {"снова работает", "B"},
                 {"перенёс", "Mv"},
                 {"не найдено", "Mi"},
                 {"снова на своём устройстве", "H"},
                 {"не отвечает", "L"},
                 {"снова отвечает", "A"}};
    for (const auto &c : codes)
        if (line.contains(QString::fromUtf8(c.tail)))
            return QLatin1String(c.code);
    return line;
}
} // namespace

void TestAudSupervisor::table_data()
{
    QTest::addColumn<QString>("script");
    QTest::addColumn<QString>("opens");
    QTest::addColumn<QString>("trace");
    // StallMs 500, StartMs 2500, RetryMs 3000; the device was opened at 0
    // and its count moves at the script's first look.
    const QString playing = QStringLiteral("t3000 p1 c t3200 p10 c ");
    QTest::newRow("a reopened device whose first frames come late is not failed within the start")
        << playing + "t3300 e c t3400 c t4000 c t5000 c t5700 p5 a c t5900 p5 c t6300 p5 c" << "w"
        << "R@3300 F@5700 B@6300";
    QTest::newRow("a device change within the stall interval of a reopen leaves it alone")
        << playing + "t3300 e c t3400 L- L+ t3600 L+ t3700 p5 c t4300 p5 c" << "y"
        << "R@3300 F@3300 B@4300";
    QTest::newRow("a stored device missing at hand-over opens when listed, said once when it plays")
        << "H t1000 L- t2000 L+ t2200 p5 c t2800 p5 c t3000 p5 c" << "y" << "Mi@0 R@2000 B@2800";
    QTest::newRow("a reopen the server does not answer is said failed once the start interval is over")
        << playing + "t3300 e c t4000 c t5700 c t5800 c t6300 c t7000 p5 a c t7600 p5 c" << "ww"
        << "R@3300 FN@5800 R@6300 B@7600";
    QTest::newRow("a reopen the server leaves unanswered, then its device leaves the list: said missing once")
        << playing + "t3300 e c t5800 c t6000 L- t6100 c t7100 c t8000 L+ t8200 p5 c t8800 p5 c" << "wwy"
        << "R@3300 FN@5800 Mi@7100 R@7100 R@8000 B@8800";
    QTest::newRow("a reopen that leaves the device stopped without an error is said as failed")
        << playing + "t3300 e c t3400 s c t6300 c" << "ww" << "R@3300 FN@3400 R@6300";
    QTest::newRow("a fatal error on its own is a device's failure, not a lost server")
        << playing + "t3300 f c" << "y" << "R@3300 F@3300";
    QTest::newRow("looks 600 ms apart on a standing count find the stall")
        << playing + "t3800 c" << "y" << "R@3800 F@3800";
    QTest::newRow("a look long after a reopen on a standing count: no line of playing again")
        << playing + "t3300 e c t9000 c t9200 c" << "yy" << "R@3300 F@3300 R@9000";
    QTest::newRow("fails again soon after playing: said with its next try")
        << playing + "t3300 e c t3500 p5 c t4000 p5 c t4100 e c t6300 c" << "yy"
        << "R@3300 F@3300 B@4000 FW@4100 R@6300";
    QTest::newRow("the server lost and back: one pair, the device reopened and said playing")
        << playing + "t3300 X e c t3500 c t4000 B L+ t4200 p5 c t4800 p5 c" << "ny"
        << "L@3300 R@3300 A@4000 R@4000 B@4800";
    QTest::newRow("back without its device: said missing once, opened when listed")
        << playing + "t3300 X e c t4000 B L- t4100 L- t7000 c t8000 L+ t8100 p5 c t8700 p5 c" << "y"
        << "L@3300 R@3300 A@4000 Mi@4000 R@7000 R@8000 B@8700";
    QTest::newRow("back with no device at all: said missing once, though the lists did not change")
        << playing + "t3300 X L- e c t4000 B q t4100 c t7000 c" << "nn" << "L@3300 R@3300 A@4000 Mi@4000 R@7000";
    QTest::newRow("back with its device, the list change and the look after the return: one reopen")
        << playing + "t3300 X L- e c t4000 B L+ q t4200 p5 c t4800 p5 c" << "ny"
        << "L@3300 R@3300 A@4000 R@4000 B@4800";
    QTest::newRow("a look inside a hold around an opening leaves the device alone: holds nest")
        << "t1000 h+ O f c h-" << "" << "";
    QTest::newRow("new settings naming a missing device: said each time")
        << "H t1000 H t2000 L-" << "" << "Mi@0 Mi@1000";
    QTest::newRow("moved by the operator, then the server lost and back: no move said")
        << playing + "t3300 M t3400 p5 c t3500 X L- e c t4000 B L+ t4200 p5 c t4800 p5 c" << "ny"
        << "L@3500 R@3500 A@4000 R@4000 B@4800";
    QTest::newRow("moved by the server: said, back on its device when listed")
        << playing + "t3300 L- M t3400 p5 c t5000 L+" << "y" << "Mv@3300 R@5000 H@5000";
    // A moved stream starts on the sink it goes to as a new one would.
    QTest::newRow("moved by the server, its frames pausing there within the start interval: no failure")
        << playing + "t3300 L- M t3400 p5 c t3600 c t5000 c t5700 p5 c t6000 p5 c t6400 p5 c" << "" << "Mv@3300";
    QTest::newRow("moved by the server, its frames standing there past the start interval: failed")
        << playing + "t3300 L- M t3400 p5 c t5000 c t5800 c" << "n" << "Mv@3300 R@5800 FN@5800";
    QTest::newRow("moved by the server, and again while its device is still gone: said once")
        << playing + "t3300 L- M t3400 p5 c t4000 M t4100 p5 c t5000 L+" << "y" << "Mv@3300 R@5000 H@5000";
    QTest::newRow("held by the server and sent again: said with its next try, then playing, no reopen")
        << playing + "P t3700 c t4000 c t5000 p5 c t5200 p5 c t5600 p5 c" << "" << "FW@3700 B@5600";
    QTest::newRow("held by the server for good: reopened the patience after its stall, said once")
        << playing + "P t3700 c t6199 c t6200 c t6400 c" << "y" << "FW@3700 R@6200";
    QTest::newRow("moved by the operator while its device stays listed: no line")
        << playing + "t3300 M t3400 p5 c t5000 L+ t5200 p5 c" << "" << "";
    // MoveWaitMs 1000.
    QTest::newRow("its device leaves the list, its stream plays on unmoved: said missing once, reopened when listed")
        << playing + "t3300 L- t3400 p5 c t4200 p5 c t4400 p5 c t4800 p5 c t5000 L+ t5200 p5 c t5800 p5 c" << "y"
        << "Mi@4400 R@5000 B@5800";
    QTest::newRow("said missing, then moved onto its own device before the list shows it: no move said")
        << playing + "t3300 L- t3400 p5 c t4200 p5 c t4400 p5 c t4600 Mo t5000 L+ t5200 p5 c t5800 p5 c" << "y"
        << "Mi@4400 R@5000 B@5800";
    QTest::newRow("its device leaves the list, the server moves its stream within the wait: said moved only")
        << playing + "t3300 L- t3400 p5 c t3800 M t4000 p5 c t4600 p5 c t5000 L+" << "y" << "Mv@3800 R@5000 H@5000";
    QTest::newRow("moved by the operator, then its device leaves the list and comes back: it plays on, no line")
        << playing + "t3300 M t3400 p5 c t3500 L+ t3600 L- t3700 p5 c t4800 p5 c t5000 L+ t5200 p5 c" << "" << "";
    QTest::newRow("its device leaves the list, its stream held by the server: said stopped, then missing, reopened when listed")
        << playing + "P t3300 L- t3400 c t3800 c t4400 c t5000 L+ t5200 p5 c t5800 p5 c" << "y"
        << "FW@3800 Mi@4400 R@5000 B@5800";
    QTest::newRow("its device leaves the list, its stream ends soon after a reopen: said with its next try, then missing")
        << playing + "t3300 e c t3500 p5 c t4000 p5 c t4100 L- e c t5200 c t6300 c t7000 L+ t7200 p5 c t7800 p5 c"
        << "yny" << "R@3300 F@3300 B@4000 FW@4100 Mi@5200 R@6300 R@7000 B@7800";
    QTest::newRow("moved while listed, its device leaves the list soon after: the server's move, said")
        << playing + "t3300 M t3350 L- t3400 p5 c t5000 L+" << "y" << "Mv@3350 R@5000 H@5000";
    QTest::newRow("moved by the operator, its device leaves the list later with no list between: no line")
        << playing + "t3300 M t3400 p5 c t4500 L- t4600 p5 c t5800 p5 c" << "" << "";
    QTest::newRow("moved by the operator, looked at, then its device leaves the list: no line")
        << playing + "t3300 M t3400 p5 c t3800 p5 c t4400 p5 c t4500 L- t4600 p5 c t5800 p5 c" << "" << "";
    QTest::newRow("its device leaves the list and its stream fails: said failed with its reopen only")
        << playing + "t3300 L- t3400 e c t4800 c" << "n" << "R@3400 FN@3400";
}

void TestAudSupervisor::table()
{
    QFETCH(QString, script);
    QFETCH(QString, opens);
    QFETCH(QString, trace);
    for (const int dev : {2, int(TAudSupervised::Input)}) {
        qint64 now = 0;
        QStringList out;
        Engine e;
        e.dev = dev;
        e.opens = opens;
        e.trace = &out;
        e.now = &now;
        TAudSupervisor sup(&e, [&now] { return now; });
        e.sup = &sup;
        sup.opened(dev);
        connect(&sup, &TAudSupervisor::mes, this, [&](const QString &s) {
            out << QStringLiteral("%1@%2").arg(code(s)).arg(now);
        });
        for (const QString &tok : script.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
            const QChar k = tok.at(0);
            if (k == QLatin1Char('t')) {
                now = tok.mid(1).toLongLong();
            } else if (k == QLatin1Char('p')) {
                e.count += tok.mid(1).toULongLong();
            } else if (tok == QLatin1String("c")) {
                sup.check();
            } else if (k == QLatin1Char('e') || k == QLatin1Char('f') || k == QLatin1Char('s')) {
                e.st = QAudio::StoppedState;
                e.err = k == QLatin1Char('e') ? QAudio::IOError
                                              : (k == QLatin1Char('f') ? QAudio::FatalError : QAudio::NoError);
            } else if (tok == QLatin1String("a")) {
                e.st = QAudio::ActiveState;
                e.err = QAudio::NoError;
            } else if (k == QLatin1Char('L')) {
                e.isListed = tok == QLatin1String("L+");
                sup.devicesChanged();
            } else if (tok == QLatin1String("M")) {
                sup.moved(dev, QStringLiteral("other"));
            } else if (tok == QLatin1String("Mo")) {
                sup.moved(dev, e.storedName(dev));
            } else if (tok == QLatin1String("X")) {
                sup.serverLost();
            } else if (tok == QLatin1String("B")) {
                sup.serverBack();
            } else if (tok == QLatin1String("H")) {
                e.openNow = false;
                sup.handedOver(dev);
                sup.closed(dev);
                sup.missing(dev);
            } else if (tok == QLatin1String("h+") || tok == QLatin1String("h-")) {
                sup.hold(dev, tok == QLatin1String("h+"));
            } else if (tok == QLatin1String("O")) {
                e.openNow = true;
                sup.opened(dev);
            } else if (tok == QLatin1String("P")) {
                e.pauses = true;
            } else if (tok == QLatin1String("q")) {
                QCoreApplication::processEvents();
            } else {
                QFAIL(qPrintable(tok));
            }
        }
        // Reopens and lines in the order made.
        QCOMPARE(out.join(QLatin1Char(' ')), trace);
        QCOMPARE(e.used, opens.size());
    }
}

QTEST_GUILESS_MAIN(TestAudSupervisor)
#include "tst_audsupervisor.moc"
