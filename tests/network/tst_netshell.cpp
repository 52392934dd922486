/*
 * Opens network windows for the NT and LT device models from the main window's tree, edits them
 * and checks which bytes of the device image change. Every test gets its own main window, opened
 * in init and closed in cleanup. The shared path is: newDevConfig picks the model, a tree item
 * opens a window, the window is found again by its full title, and Save or Quit ends it. The image
 * is compared as raw bytes, so the numbers in the data rows are absolute positions in it.
 */
#include <QtTest>

#include <QCheckBox>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QSpinBox>
#include <QTreeWidgetItem>

#include "app/CDevTree.h"
#include "app/TK526.h"
#include "controller/network/WDevNetLt.h"
#include "controller/network/WDevNetLtAddr.h"
#include "controller/network/WDevNetLtMux.h"
#include "controller/network/WDevNetNt.h"
#include "controller/network/WDevNetNtAddr.h"
#include "controller/network/WDevNetNtArp.h"
#include "controller/network/WDevNetNtMux.h"
#include "network/TNetRec.h"
#include "tests/support/TMainWindowFixture.h"
#include "tests/support/TScriptedDialogs.h"

namespace {
QString root(bool nt)
{
    return nt ? QStringLiteral(" K-516NT") : QStringLiteral(" K-516LT");
}

QString title(bool nt, const QString &leaf)
{
    return root(nt) + QStringLiteral(" - Сеть - ") + leaf;
}

// Null means either that no window has this title or that the window found is not a T.
template <class T>
T *windowOf(TK526 &w, const QString &title)
{
    QMdiSubWindow *s = w.windows().find(title);
    return s ? qobject_cast<T *>(s) : nullptr;
}

// Looks one level below the network node and compares the whole text. Null means the item is
// absent, which arpOnlyAtLevelTen relies on.
QTreeWidgetItem *netItem(TK526 &w, const QString &leaf)
{
    QTreeWidget *tree = w.devTree();
    for (int i = 0; i < tree->topLevelItemCount(); ++i) {
        QTreeWidgetItem *node = tree->topLevelItem(i);
        if (node->text(0) != QStringLiteral("Сеть"))
            continue;
        for (int c = 0; c < node->childCount(); ++c)
            if (node->child(c)->text(0) == leaf)
                return node->child(c);
    }
    return nullptr;
}

// ch counts from zero: the window "IP Канал 2" belongs to ch 1. The result is the position of the
// first byte of the connector word.
int connectorAt(bool nt, int ch)
{
    return nt ? 800 + WDevNetNt::RecordSize * ch + WDevNetNt::ConnectorOffset
              : 780 + WDevNetLt::RecordSize * ch + WDevNetLt::ConnectorOffset;
}
} // namespace

class TestNetShell : public QObject, public TMainWindowFixture
{
    Q_OBJECT
private slots:
    void initTestCase() { setUpCase(); }
    void cleanupTestCase() { tearDownCase(); }
    void init()
    {
        // The reset comes first so that the window is built on the reset state, not on what the
        // previous test left.
        resetState();
        openWindow();
    }
    void cleanup() { QCOMPARE(closeWindow(), QStringList()); }

    void connectorSavedMeanwhile_data();
    void connectorSavedMeanwhile();
    void arpOnlyAtLevelTen();
    void dispatch_data();
    void dispatch();

private:
    quint8 *image() { return reinterpret_cast<quint8 *>(&w->documents().devImage()); }
    // Copies the bytes, so a snapshot taken before an edit does not follow later writes to the
    // image.
    QByteArray imageBytes() { return QByteArray(reinterpret_cast<const char *>(image()), TDevFile_Size); }
    // Cuts the leaf back out of the title: " K-516NT - Сеть - ARP" gives "ARP". The leaf must
    // already be in the tree, so model and service level are set beforehand.
    void open(const QString &t)
    {
        w->openItem(netItem(*w, t.section(QStringLiteral(" - "), -1)), 0);
    }
};

void TestNetShell::connectorSavedMeanwhile_data()
{
    QTest::addColumn<bool>("nt");
    QTest::addColumn<bool>("reset");   // the Mux's "Сброс" instead of moving channel 2
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("end");
    QTest::newRow("NT moved to ACCESSORY") << true << false << 2 << 1;
    QTest::newRow("LT moved to ACCESSORY") << false << false << 2 << 1;
    QTest::newRow("NT reset from ACCESSORY") << true << true << 1 << 2;
    QTest::newRow("LT reset from ACCESSORY") << false << true << 1 << 2;
}

// The IP window holds the connector word it copied; a connector saved by
// the Mux meanwhile survives the IP window's Save.
void TestNetShell::connectorSavedMeanwhile()
{
    QFETCH(bool, nt);
    QFETCH(bool, reset);
    QFETCH(int, start);
    QFETCH(int, end);
    TScriptedDialogs dialogs;
    w->newConfig().newDevConfig(nt);
    // Written before either window opens, so both start from this value and the IP window's copy
    // is outdated once the Mux changes it.
    image()[connectorAt(nt, 1)] = quint8(start);
    open(title(nt, QStringLiteral("IP Канал 2")));
    open(title(nt, QStringLiteral("Коммутатор")));
    QMdiSubWindow *ip = w->windows().find(title(nt, QStringLiteral("IP Канал 2")));
    QVERIFY(qobject_cast<WDevNetChannel *>(ip));
    auto *mux = qobject_cast<WDevNetMux *>(w->windows().find(title(nt, QStringLiteral("Коммутатор"))));
    QVERIFY(mux);
    QCOMPARE(mux->accessory(1)->isChecked(), start == 1);
    // The windows are deleted through the event loop after closing, so the test waits for these
    // pointers to become null.
    QPointer<QMdiSubWindow> muxGuard(mux), ipGuard(ip);
    if (reset) {
        // There is no Save on this path, so the value expected after Quit has to reach the image
        // through Default itself.
        mux->Default();
        mux->Quit();
    } else {
        mux->accessory(1)->setChecked(true);
        mux->Save();
    }
    QTRY_VERIFY(muxGuard.isNull());
    QCOMPARE(int(image()[connectorAt(nt, 1)]), end);
    qobject_cast<WDevNetChannel *>(ip)->Save();
    QTRY_VERIFY(ipGuard.isNull());
    QCOMPARE(int(image()[connectorAt(nt, 1)]), end);
    QCOMPARE(int(image()[connectorAt(nt, 1) + 1]), 0);
    QVERIFY(dialogs.boxes.isEmpty());
}

void TestNetShell::arpOnlyAtLevelTen()
{
    w->newConfig().newDevConfig(true);
    // 9 lies just below the limit and 10 on it. The second check shows that the network branch is
    // there even when ARP is not.
    for (int level : {1, 4, 9, 10}) {
        w->serviceLevel().setLevel(level);
        QCOMPARE(netItem(*w, QStringLiteral("ARP")) != nullptr, level == 10);
        QVERIFY(netItem(*w, QStringLiteral("Коммутатор")));
    }
    // Placed before the channel items.
    QTreeWidgetItem *arp = netItem(*w, QStringLiteral("ARP"));
    QCOMPARE(arp->parent()->indexOfChild(arp), 0);
    QCOMPARE(arp->parent()->child(1)->text(0), QStringLiteral("IP Канал 1"));
    // The level is still 10 here, so only the change of model can remove the item.
    w->newConfig().newDevConfig(false);
    QVERIFY(!netItem(*w, QStringLiteral("ARP")));
}

void TestNetShell::dispatch_data()
{
    QTest::addColumn<bool>("nt");
    QTest::addColumn<QString>("leaf");
    QTest::addColumn<bool>("save");
    QTest::addColumn<QList<int>>("changed");   // image bytes an edit and a Save change
    // The NT XCMP port also goes to the UDP, TCP and LCP blocks.
    const int nt4 = 800 + 166 * 3;
    // Channel 4 has index 3, so its record starts at 800 + 166 * 3 = 1298 and the first changed
    // pair is 1308 and 1309.
    QTest::newRow("NT channel 4, saved")
        << true << "IP Канал 4" << true
        << QList<int>{nt4 + 10, nt4 + 11, nt4 + 52, nt4 + 53, nt4 + 80, nt4 + 81, nt4 + 134, nt4 + 135};
    QTest::newRow("LT channel 4, saved") << false << "IP Канал 4" << true
                                         << QList<int>{780 + 48 * 3 + 16, 780 + 48 * 3 + 17};
    QTest::newRow("NT channel 8, left") << true << "IP Канал 8" << false << QList<int>();
    // The edit checks accessory(6), the seventh channel, and changes a single byte: 800 + 166 * 6
    // = 1796.
    QTest::newRow("NT switch, saved") << true << "Коммутатор" << true << QList<int>{800 + 166 * 6};
    QTest::newRow("LT switch, saved") << false << "Коммутатор" << true << QList<int>{780 + 48 * 6 + 46};
    QTest::newRow("LT switch, left") << false << "Коммутатор" << false << QList<int>();
    QTest::newRow("NT ARP, saved") << true << "ARP" << true << QList<int>{2128, 2129};
    QTest::newRow("NT ARP, left") << true << "ARP" << false << QList<int>();
}

void TestNetShell::dispatch()
{
    QFETCH(bool, nt);
    QFETCH(QString, leaf);
    QFETCH(bool, save);
    QFETCH(QList<int>, changed);
    TScriptedDialogs dialogs;
    // Level 10 is needed for the ARP rows, whose tree item does not exist below it.
    w->serviceLevel().setLevel(10);
    w->newConfig().newDevConfig(nt);
    // Taken after newDevConfig, so the difference at the end comes from the windows alone.
    const QByteArray before = imageBytes();
    const QString t = title(nt, leaf);
    open(t);
    QMdiSubWindow *sub = w->windows().find(t);
    QVERIFY(sub);
    QVERIFY(sub->testAttribute(Qt::WA_DeleteOnClose));
    // An edit in the window, saved or left.
    if (auto *ch = qobject_cast<WDevNetChannel *>(sub)) {
        QCOMPARE(ch->tabs()->count(), nt ? 5 : 3);
        if (nt)
            qobject_cast<WDevNetNtAddr *>(ch->page(0))->xcmpPort->setValue(0x1234);
        else
            qobject_cast<WDevNetLtAddr *>(ch->page(0))->localPort->setValue(0x1234);
        QVERIFY(nt ? bool(qobject_cast<WDevNetNt *>(sub)) : bool(qobject_cast<WDevNetLt *>(sub)));
    } else if (auto *mux = qobject_cast<WDevNetMux *>(sub)) {
        QVERIFY(nt ? bool(qobject_cast<WDevNetNtMux *>(sub)) : bool(qobject_cast<WDevNetLtMux *>(sub)));
        mux->accessory(6)->setChecked(true);
    } else {
        auto *arp = qobject_cast<WDevNetNtArp *>(sub);
        QVERIFY(arp);
        arp->holdTime()->setValue(0x1234);
    }
    // A second activation brings it to the front.
    open(title(nt, QStringLiteral("IP Канал 1")));
    QVERIFY(w->mdiArea()->activeSubWindow() != sub);
    open(t);
    QCOMPARE(w->mdiArea()->activeSubWindow(), sub);
    QCOMPARE(w->mdiArea()->subWindowList().size(), leaf == QStringLiteral("IP Канал 1") ? 1 : 2);
    QPointer<QMdiSubWindow> guard(sub);
    // Called by name because sub is known here only as a QMdiSubWindow. invokeMethod returns false
    // if the class has no such method, which fails the row.
    QVERIFY(QMetaObject::invokeMethod(sub, save ? "Save" : "Quit"));
    QTRY_VERIFY(guard.isNull());
    QCOMPARE(TNetRec::diff(imageBytes(), before), changed);
    QVERIFY(dialogs.boxes.isEmpty());
}

QTEST_MAIN(TestNetShell)
#include "tst_netshell.moc"
