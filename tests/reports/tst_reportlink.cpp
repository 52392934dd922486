// The controller report windows opened from the main window, polling the
// simulated controller through the real USB worker.
#include <QtTest>

#include <QPushButton>

#include "controller/reports/WDevReportNetCh.h"
#include "tests/reports/TReportProbe.h"
#include "tests/reports/TReportShell.h"
#include "tests/support/TSimFault.h"

using namespace TReportProbe;

class TestReportLink : public QObject, public TReportShell
{
    Q_OBJECT

private slots:
    void initTestCase() { setUpCase(); }
    void cleanupTestCase() { tearDownCase(); }
    void cleanup() { QCOMPARE(linkDown(), QStringList()); }

    void channelJitterBuffer();
};

void TestReportLink::channelJitterBuffer()
{
    QVERIFY(linkUp(P::Nt));
    reports->setBody(9, 2, QByteArray::fromHex("00010000000080000000000300000001"));
    auto *win = open<WDevReportNetCh>(0x1802, QString::fromUtf8(" K-516NT - Статистика - IP Канал 3"));
    QVERIFY(win);
    QPushButton *run = win->runButton();
    QTRY_VERIFY(run->isEnabled());
    ctl->clearLog();
    run->click();
    QTRY_COMPARE(text(page(win, QString::fromUtf8("Аудио")), 7), QStringLiteral("33.3333"));
    WDevReportPage *audio = page(win, QString::fromUtf8("Аудио"));
    QCOMPARE(sent().mid(0, 2), (QStringList{"4.4.2", "9.2.2"}));
    QCOMPARE((QStringList{text(audio, 2), text(audio, 5), text(audio, 4), text(audio, 6)}),
             (QStringList{"1000.00", "500.00", "3", "1"}));
    // A transport error on the channel report takes the link down: Unavailable.
    ctl->addFault(TSimFault::make(TSimFault::ReadError, 4, 4, -5));
    QVERIFY(QMetaObject::invokeMethod(win, "Timer"));
    QTRY_VERIFY(!run->isEnabled());
    QVERIFY(!run->isChecked());
    QCOMPARE(run->text(), QStringLiteral("C") + QString::fromUtf8("тарт"));
}

QTEST_MAIN(TestReportLink)
#include "tst_reportlink.moc"
