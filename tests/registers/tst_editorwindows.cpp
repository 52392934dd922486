// The register editors inside the main window: opened from their window
// numbers over the current image, closed through the main window, and
// popped up when the main window opens another window.
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPushButton>
#include <QDial>
#include <QtTest>
#include <cstring>

#include "app/TK526.h"
#include "controller/registers/TRegLiveTest.h"
#include "controller/registers/WAmp.h"
#include "controller/registers/WInput.h"
#include "controller/registers/WOutput.h"
#include "link/TDevThread.h"
#include "tests/support/TMainWindowFixture.h"
#include "tests/support/TSimController.h"
#include "tests/support/TSimUsb.h"

class TestEditorWindows : public QObject, public TMainWindowFixture
{
    Q_OBJECT

private slots:
    void initTestCase() { setUpCase(); }
    void cleanupTestCase() { tearDownCase(); }
    void init()
    {
        resetState();
        openWindow();
    }
    void cleanup() { QVERIFY(closeWindow().isEmpty()); }

    void opensOverItsBlock_data();
    void opensOverItsBlock();
    void otherWindowPopsTestUp();

private:
    template <class T> T *editor(const QString &title)
    {
        QMdiSubWindow *s = w->windows().find(title);
        return s ? qobject_cast<T *>(s->widget()) : nullptr;
    }
};

void TestEditorWindows::opensOverItsBlock_data()
{
    QTest::addColumn<bool>("nt");
    QTest::addColumn<int>("num");
    QTest::addColumn<QString>("title");
    QTest::addColumn<int>("offset");
    QTest::addColumn<int>("bytes");
    QTest::addColumn<QByteArray>("saved");   // empty: the defaults
    QTest::newRow("NT output 1") << true << 0x0E01 << " K-516NT - Радио - Радио 2 - Выход микрофона" << 656 << 10 << QByteArray();
    QTest::newRow("LT output of port 0") << false << 0x0E00 << " K-516LT - Радио - Радио 1 - Выход приемника" << 662 << 10 << QByteArray("8040003f003d003c0941");  // bit 2 of word 4 dropped
    QTest::newRow("LT headset") << false << 0x1000 << " K-516LT - Радио - Радио 1 - Выход гарнитуры" << 642 << 10 << QByteArray();
    QTest::newRow("NT input 0") << true << 0x0D00 << " K-516NT - Радио - Радио 1 - Вход приемника" << 610 << 18 << QByteArray();
    QTest::newRow("NT MAC") << true << 0x0900 << " K-516NT - Сеть - MAC" << 2130 << 24 << QByteArray();
    QTest::newRow("LT PHY") << false << 0x0A00 << " K-516LT - Сеть - Драйвер" << 1188 << 64 << QByteArray();
    // Saved, word 1 of the codec list keeps its register and loses its value.
    QTest::newRow("NT codec") << true << 0x0B00 << " K-516NT - Радио - Кодек" << 570 << 40
                              << QByteArray("0000000100020065006620041e050006010b91030a07c0084009d00cc025162680284a2a002b002c");
    QTest::newRow("LT amplifier") << false << 0x0F00 << " K-516LT - Радио - Радио 1 - Усилитель НЧ" << 702 << 4 << QByteArray();
}

void TestEditorWindows::opensOverItsBlock()
{
    QFETCH(bool, nt);
    QFETCH(int, num);
    QFETCH(QString, title);
    QFETCH(int, offset);
    QFETCH(int, bytes);
    QFETCH(QByteArray, saved);
    w->serviceLevel().setLevel(10);   // MAC and codec items are offered at level 10 only
    w->newConfig().newDevConfig(nt);
    quint8 *img = reinterpret_cast<quint8 *>(&w->documents().devImage());
    // A changed block shows the editor works on this block: Save stores the
    // form back over it.
    const QByteArray defaults(reinterpret_cast<const char *>(img + offset), bytes);
    std::memset(img + offset, 0, size_t(bytes));
    w->winOpen(num);
    QMdiSubWindow *sub = w->windows().find(title);
    QVERIFY2(sub, qPrintable(title));
    QWidget *ed = sub->widget();
    QCOMPARE(ed->windowTitle(), title);
    QVERIFY(sub->testAttribute(Qt::WA_DeleteOnClose));
    auto *reset = ed->findChild<QPushButton *>(QStringLiteral("bReset"));
    auto *save = ed->findChild<QPushButton *>(QStringLiteral("bSave"));
    // The link is down: the test button stays disabled (the codec editor has none).
    if (auto *test = ed->findChild<QPushButton *>(QStringLiteral("bTest")))
        QTRY_VERIFY(!test->isEnabled());
    reset->click();
    QPointer<QMdiSubWindow> guard(sub);
    save->click();
    QTRY_VERIFY(guard.isNull());
    QCOMPARE(QByteArray(reinterpret_cast<const char *>(img + offset), bytes).toHex(),
             saved.isEmpty() ? defaults.toHex() : saved);
}

void TestEditorWindows::otherWindowPopsTestUp()
{
    TSimController ctl(TSimController::Personality::Nt);
    TSimUsb::bus().plug(&ctl);
    linkIdle();
    w->link()->setPause([](int) {});
    w->link()->reqLink();
    QTRY_VERIFY_WITH_TIMEOUT(w->linkUp(), 10000);
    w->newConfig().newDevConfig(true);
    // The link state every new window is told comes first, so it cannot
    // pop up the test started below.
    QSignalSpy told(w->link(), &TDevThread::conn);
    w->winOpen(0x0E00);
    auto *out = editor<WOutput>(QStringLiteral(" K-516NT - Радио - Радио 1 - Выход микрофона"));
    QVERIFY(out);
    QTRY_VERIFY(!told.isEmpty());
    QCoreApplication::processEvents();
    QVERIFY(out->frame.bTest->isEnabled());
    out->frame.bTest->click();
    out->dial[1]->setValue(30);
    QVERIFY(out->live->timer->isActive());
    // Brought to the front again: the test keeps running.
    w->winOpen(0x0E00);
    QTest::qWait(0);
    QVERIFY(out->frame.bTest->isChecked());
    // Another window opened: the link reports to every window, the test goes off.
    w->winOpen(0x0D00);
    QTRY_VERIFY(!out->frame.bTest->isChecked());
    QVERIFY(out->frame.bTest->isEnabled());
    QVERIFY(!out->live->timer->isActive());
    ctl.release();
    TSimUsb::bus().unplug(&ctl);
    w->link()->stop();
    w->link()->wait();
}

QTEST_MAIN(TestEditorWindows)
#include "tst_editorwindows.moc"
