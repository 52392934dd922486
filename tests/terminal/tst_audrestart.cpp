#include <QtTest>

#include "terminal/engine/TAudRestart.h"

// The restart rule on its own, as a table of scripts. Tokens, in order:
//   c<ms>,<count>[,e][s]  a look at the device (its count, e: an error state,
//                      s: its stream on the sound server, the connection standing)
//   l<ms>              the device list changed and lists the device
//   o<ms>              the engine opens the device (before the script: long ago)
//   h / u              the engine starts holding / stops holding the device
//   x                  the engine closes it
// Each reopen the rule asks for takes the next letter of "opens" (y: the
// device opened, n: it did not). The trace lists what the rule did and
// when: F said failed, B said plays again, R+ / R- reopened / reopen failed.
class TestAudRestart : public QObject
{
    Q_OBJECT
private slots:
    void rule_data();
    void rule();
};

namespace {
// Looks every 200 ms from..to at a count that stands still.
QString looks(int from, int to, int count, const QString &flags = QString())
{
    QStringList out;
    for (int t = from; t <= to; t += 200)
        out << QStringLiteral("c%1,%2").arg(t).arg(count) + (flags.isEmpty() ? QString() : QLatin1Char(',') + flags);
    return out.join(QLatin1Char(' '));
}
} // namespace

void TestAudRestart::rule_data()
{
    QTest::addColumn<QString>("script");
    QTest::addColumn<QString>("opens");
    QTest::addColumn<QString>("trace");
    // StallMs 500, StartMs 2500, RetryMs 3000.
    QTest::newRow("frames flow") << "c0,0 c200,10 c400,20 c900,45" << "" << "";
    QTest::newRow("a count standing just under the stall") << "c0,0 c499,0" << "" << "";
    QTest::newRow("a stall with no error state is a failure") << "c0,0 c200,10 c700,10" << "y" << "FR+@700";
    QTest::newRow("a look long after the last on a standing count finds the stall")
        << "c0,0 c100,1 c700,1" << "y" << "FR+@700";
    QTest::newRow("looks 600 ms apart on a standing count find the stall") << "c0,0 c600,0" << "y" << "FR+@600";
    QTest::newRow("a look long after a reopen on a standing count: not back")
        << "c100,0,e c5000,0 c5200,0" << "yy" << "FR+@100 R+@5000";
    QTest::newRow("just opened: a stall waits for the start")
        << "o0 " + looks(200, 2600, 0) << "y" << "FR+@2600";
    QTest::newRow("just opened: a pause after the first frames is no failure")
        << "o0 c200,3 " + looks(400, 2000, 3) + " c2200,8 c2400,9 c2600,10 c2800,11" << "" << "";
    QTest::newRow("an error state is a failure") << "c100,5,e" << "y" << "FR+@100";
    QTest::newRow("reopened, plays again once frames have flowed for the stall since they began")
        << "c100,0,e c300,4 c599,14 c600,15 c799,24 c800,25" << "y" << "FR+@100 B@800";
    QTest::newRow("a reopen with no device: retried after the interval, not before")
        << "c100,0,e c1000,0 c3099,0 c3100,0 c3300,5 c3700,30" << "nn" << "FR-@100 R-@3100";
    QTest::newRow("retried until it opens, then said back once")
        << "c100,0,e c3100,0 c6100,0 c6300,5 c6700,30 c6900,40" << "nny" << "FR-@100 R-@3100 R+@6100 B@6900";
    QTest::newRow("fails after one pull each time: one line, one reopen per interval")
        << "c100,0,e c120,1 " + looks(300, 3100, 1) + " c3120,2 " + looks(3300, 6100, 2) + " c6120,3 "
               + looks(6300, 9100, 3)
        << "yyyy" << "FR+@100 R+@3100 R+@6100 R+@9100";
    QTest::newRow("fails again soon after playing again: waits the interval")
        << "c100,0,e c300,5 c700,30 c800,40 c900,45,e c3099,45 c3100,45" << "yy" << "FR+@100 B@800 F@900 R+@3100";
    QTest::newRow("fails again long after: reopened at once")
        << "c100,0,e c300,5 c700,30 c1000,40 c3500,300 c5100,300,e" << "yy" << "FR+@100 B@1000 FR+@5100";
    QTest::newRow("a list change tries a failed device at once")
        << "c100,0,e l200 c400,5 c800,30 c900,35" << "ny" << "FR-@100 R+@200 B@900";
    QTest::newRow("a list change leaves a working device alone") << "c100,3 l200 c300,6" << "" << "";
    QTest::newRow("deaf while the engine starts or stops the device")
        << "h c100,0,e c900,0 u c950,5" << "" << "";
    QTest::newRow("a hold inside a hold: deaf until the outer one ends")
        << "h h c100,5 u c700,5,e l800 u c900,5,e" << "y" << "FR+@900";
    QTest::newRow("closed: nothing is watched") << "x c100,0,e c5000,0 l6000" << "" << "";
    // PatienceMs 2500. A server holding a recording for 1.2 s, then sending it.
    const QString held = QStringLiteral("c0,0,s c200,10,s ") + looks(400, 1200, 10, QStringLiteral("s"));
    const QString sent = QStringLiteral(" c1400,50,s c1600,60,s c1800,70,s c2000,80,s");
    QTest::newRow("a server's recording held and sent again: said once each way, no reopen")
        << held + sent << "" << "F@800 B@2000";
    QTest::newRow("a server's recording held for good: reopened the patience after its stall")
        << held + " " + looks(1400, 3200, 10, QStringLiteral("s")) + " c3299,10,s c3300,10,s" << "y"
        << "F@800 R+@3300";
    QTest::newRow("the same stall on ALSA: reopened at once")
        << QStringLiteral("c0,0 c200,10 ") + looks(400, 1200, 10) + " c1400,50 c1600,60 c1800,70 c2000,80" << "y"
        << "FR+@800 B@2000";
    QTest::newRow("a server's recording held, then the connection lost: reopened at once")
        << held + " c1400,10" << "y" << "F@800 R+@1400";
    QTest::newRow("a server's recording in an error state: reopened at once") << "c0,0,s c100,0,es" << "y"
                                                                              << "FR+@100";
    QTest::newRow("a server's recording sent again too briefly, then held: reopened at the patience")
        << held + " c1400,50,s " + looks(1600, 3200, 50, QStringLiteral("s")) + " c3300,50,s" << "y"
        << "F@800 R+@3300";
}

void TestAudRestart::rule()
{
    QFETCH(QString, script);
    QFETCH(QString, opens);
    QFETCH(QString, trace);
    TAudRestart r;
    // Opened long ago; its count is seen moving at the script's first look.
    r.opened(-TAudRestart::StartMs, quint64(-1));
    int nextOpen = 0;
    QStringList out;
    for (const QString &token : script.split(QLatin1Char(' '))) {
        TAudRestart::Step step;
        qint64 now = 0;
        quint64 count = 0;
        if (token == QLatin1String("h") || token == QLatin1String("u")) {
            r.hold(token == QLatin1String("h"));
            continue;
        }
        if (token == QLatin1String("x")) {
            r.closed();
            continue;
        }
        if (token.startsWith(QLatin1Char('o'))) {
            r.opened(token.mid(1).toLongLong(), 0);
            continue;
        }
        if (token.startsWith(QLatin1Char('l'))) {
            now = token.mid(1).toLongLong();
            step = r.listChanged(now, true);
        } else {
            const QStringList f = token.mid(1).split(QLatin1Char(','));
            now = f.at(0).toLongLong();
            count = f.at(1).toULongLong();
            const QString flags = f.value(2);
            step = r.check(now, count, flags.contains(QLatin1Char('e')), flags.contains(QLatin1Char('s')));
        }
        QString t;
        if (step.say == TAudRestart::Say::Failed)
            t += QLatin1Char('F');
        else if (step.say == TAudRestart::Say::Back)
            t += QLatin1Char('B');
        if (step.reopen) {
            QVERIFY2(nextOpen < opens.size(), qPrintable(token));
            const bool ok = opens.at(nextOpen++) == QLatin1Char('y');
            r.reopened(now, ok, count);
            t += ok ? QStringLiteral("R+") : QStringLiteral("R-");
        }
        if (!t.isEmpty())
            out << t + QLatin1Char('@') + QString::number(now);
    }
    QCOMPARE(out.join(QLatin1Char(' ')), trace);
    QCOMPARE(nextOpen, opens.size());
}

QTEST_GUILESS_MAIN(TestAudRestart)
#include "tst_audrestart.moc"
