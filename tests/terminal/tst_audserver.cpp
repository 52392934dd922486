#include <QDir>
#include <QElapsedTimer>
#include <QtTest>
#include <unistd.h>

#include "engine_devices.h"
#include "pulse_server.h"
#include "terminal/engine/TAudServer.h"

// The engine on a real sound server, PulseAudio and PipeWire's, through the
// server's states: absent when the engine starts, killed and back after 1 s
// and after 5 s, back without the stored sink (and its monitor, the input)
// which is loaded later. Each row: the lines by kind and count, frames
// pulled by the output and captured from the input after each return, one
// client connection of this process at the server, the thread count
// constant; the longest hold of the GUI thread is reported.
class TestAudServer : public QObject
{
    Q_OBJECT
private slots:
    void states_data();
    void states();
};

namespace {
// Stored: the server's test sink and its monitor.
struct Engine : TEngineDevices
{
    Engine() : TEngineDevices(QStringLiteral("testsink"), QStringLiteral("testsink.monitor")) {}
    bool flowing() { return TEngineDevices::flowing(15000, 25); }
};

int threads()
{
    return QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot).size();
}
} // namespace

void TestAudServer::states_data()
{
    QTest::addColumn<int>("kind");
    QTest::newRow("PulseAudio") << int(TPulseServer::Kind::Pulse);
    QTest::newRow("pipewire-pulse") << int(TPulseServer::Kind::PipeWire);
}

void TestAudServer::states()
{
    QFETCH(int, kind);
    TPulseServer server{TPulseServer::Kind(kind)};
    QString why;
    if (!server.prepare(&why))
        QSKIP(qPrintable(why));
    // The GUI thread's longest hold, seen by a timer that should run every 10 ms.
    QElapsedTimer beat;
    qint64 longest = 0;
    QTimer watchdog;
    watchdog.setInterval(10);
    QObject::connect(&watchdog, &QTimer::timeout, [&] {
        longest = qMax(longest, beat.restart());
    });
    beat.start();
    watchdog.start();
    // The fixture's own calls block this thread: not counted.
    auto fixture = [&beat](bool ok) {
        beat.restart();
        return ok;
    };

    // Absent when the engine starts: it joins the server once it answers.
    const bool first = !TAudServer::instance()->everReady();
    Engine e;
    QVERIFY(!e.aud.hasOutput(0));
    QVERIFY2(fixture(server.startDaemon(&why)), qPrintable(why));
    server.startRecorder();
        fixture(true);
    QVERIFY(e.flowing());
    // Said playing once its frames have flowed (an idle null sink of
    // PulseAudio renders its first seconds in blocks).
    QVERIFY(e.said("снова работает", 2));
    const int threadsPlaying = threads();

    // Killed and back after 1 s and after 5 s.
    for (const int gapMs : {1000, 5000}) {
        server.kill();
        fixture(true);
        QTest::qWait(gapMs);
        QVERIFY2(fixture(server.startDaemon(&why)), qPrintable(why));
        server.startRecorder();
        fixture(true);
        QVERIFY2(e.flowing(), qPrintable(QStringLiteral("after %1 ms").arg(gapMs)));
        QVERIFY2(e.said("снова работает", gapMs == 1000 ? 4 : 6), qPrintable(QStringLiteral("after %1 ms").arg(gapMs)));
    }
    // Back without the stored sink: said missing once, played when it comes.
    server.kill();
    QVERIFY2(fixture(server.startDaemon(&why, false)), qPrintable(why));
    QVERIFY(e.said("не найдено", 4));
    QVERIFY(fixture(server.pactl({QStringLiteral("load-module"), QStringLiteral("module-null-sink"),
                                  QStringLiteral("sink_name=testsink")})));
    server.startRecorder();
        fixture(true);
    QVERIFY(e.flowing());
    e.said("снова работает", 8);

    QStringList lines;
    for (const QList<QVariant> &m : e.log)
        lines << m.at(0).toString();
    qInfo("%s: longest hold of the GUI thread %lld ms; lines:\n%s", QTest::currentDataTag(), longest,
          qPrintable(lines.join(QLatin1Char('\n'))));
    // Lines by kind and count: each event once.
    QCOMPARE(e.count("звук через него начнётся"), first ? 1 : 0);
    QCOMPARE(e.count("звук остановлен до его возвращения"), first ? 3 : 4);
    QCOMPARE(e.count("снова отвечает"), first ? 3 : 4);
    QCOMPARE(e.count("не найдено"), 4);
    QCOMPARE(e.count("снова работает"), 8);
    QCOMPARE(e.count("остановлен с ошибкой"), 0);
    // One connection of this process; no thread more than while it played first.
    QCOMPARE(server.clientPids().count(qint64(::getpid())), 1);
    QCOMPARE(threads(), threadsPlaying);
    server.stop();
}

QTEST_GUILESS_MAIN(TestAudServer)
#include "tst_audserver.moc"
