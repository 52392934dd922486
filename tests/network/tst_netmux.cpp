/*
 * Checks that the connector switch windows and the NT hold time window turn stored little-endian
 * words into widget states and back without disturbing neighbouring bytes. A test prepares a
 * buffer, hands a raw pointer into it to a window, drives buttons and boxes, then compares the
 * buffer with an earlier copy or with expected words. A window writes through that pointer long
 * after construction, so the buffer has to outlive it. With level 0 the constructor itself stores
 * the defaults; a higher level leaves writing to the buttons. The switch tests have rows for both
 * editions, LT and NT.
 */
#include <QtTest>

#include <QCheckBox>
#include <QPointer>
#include <QPushButton>
#include <QSpinBox>

#include "controller/network/WDevNetLt.h"
#include "controller/network/WDevNetLtMux.h"
#include "controller/network/WDevNetNt.h"
#include "controller/network/WDevNetNtArp.h"
#include "controller/network/WDevNetNtMux.h"
#include "link/TDevFile.h"
#include "network/TNetRec.h"

using namespace TNetRec;

namespace {
const char *const Title = " K-516 - Сеть - Коммутатор";

// The eight channel records of an edition.
struct Records
{
    bool nt;
    QByteArray bytes;
    explicit Records(bool nt, char fill = 0)
        : nt(nt), bytes(8 * (nt ? WDevNetNt::RecordSize : WDevNetLt::RecordSize), fill) {}
    // Byte offset of a channel's connector word from the start of the first record. With 48-byte
    // LT records, channel 4 gives 192 + ConnectorOffset.
    int at(int ch) const
    {
        return nt ? WDevNetNt::RecordSize * ch + WDevNetNt::ConnectorOffset
                  : WDevNetLt::RecordSize * ch + WDevNetLt::ConnectorOffset;
    }
    int connector(int ch) const { return word(bytes, at(ch)); }
    void setConnector(int ch, int v) { setWord(bytes, at(ch), v); }
    quint8 *data() { return TNetRec::bytes(bytes); }
};

// The window gets no parent, so the caller owns it. loadStore expects the title set here as the
// first argument of reqClose.
WDevNetMux *buildMux(Records &r, int level)
{
    // The cast gives both branches one type; the conditional operator can't reconcile two sibling
    // pointer types.
    WDevNetMux *w = r.nt ? static_cast<WDevNetMux *>(new WDevNetNtMux(nullptr, r.data(), level))
                         : new WDevNetLtMux(nullptr, r.data(), level);
    w->setWindowTitle(QString::fromUtf8(Title));
    return w;
}
} // namespace

class TestNetMux : public QObject
{
    Q_OBJECT
private slots:
    void loadStore_data();
    void loadStore();
    void oneConnectorPerChannel_data();
    void oneConnectorPerChannel();
    void allOnRadio_data();
    void allOnRadio();
    void resetWritesAtOnce_data();
    void resetWritesAtOnce();
    void levelZero_data();
    void levelZero();

    void arp_data();
    void arp();
    void arpResetWritesNothing();
    void arpLevelZero();

    void newImageRegion_data();
    void newImageRegion();
};

// Connector code 0 means radio, 1 accessory and 2 neither. A stored 3 shows no box checked and is
// saved as 2, so a save can alter a record nobody edited.
void TestNetMux::loadStore_data()
{
    QTest::addColumn<bool>("nt");
    QTest::addColumn<int>("stored");
    QTest::addColumn<bool>("radio");
    QTest::addColumn<bool>("accessory");
    QTest::addColumn<int>("saved");
    for (bool nt : {false, true}) {
        const char *e = nt ? "NT" : "LT";
        QTest::addRow("%s 0", e) << nt << 0 << true << false << 0;
        QTest::addRow("%s 1", e) << nt << 1 << false << true << 1;
        QTest::addRow("%s 2", e) << nt << 2 << false << false << 2;
        QTest::addRow("%s 3", e) << nt << 3 << false << false << 2;
    }
}

void TestNetMux::loadStore()
{
    QFETCH(bool, nt);
    QFETCH(int, stored);
    QFETCH(bool, radio);
    QFETCH(bool, accessory);
    QFETCH(int, saved);
    // The seven other channels hold 1, which a save writes back unchanged, so only channel 4 can
    // add to the difference.
    Records r(nt, char(0x5C));
    for (int ch = 0; ch < 8; ++ch)
        r.setConnector(ch, ch == 4 ? stored : 1);
    const QByteArray before = r.bytes;
    QScopedPointer<WDevNetMux> w(buildMux(r, 1));
    QSignalSpy closes(w.data(), &WDevNetMux::reqClose);
    QCOMPARE(w->radio(4)->isChecked(), radio);
    QCOMPARE(w->accessory(4)->isChecked(), accessory);
    // Quit leaves the bytes alone and emits reqClose with false. The window object survives it, so
    // Save can be pressed next.
    w->button(WDevNetMux::ButtonQuit)->click();
    QCOMPARE(r.bytes, before);
    QCOMPARE(closes.count(), 1);
    QCOMPARE(closes.at(0).at(0).toString(), QString::fromUtf8(Title));
    QCOMPARE(closes.at(0).at(1).toBool(), false);
    w->button(WDevNetMux::ButtonSave)->click();
    QCOMPARE(r.connector(4), saved);
    QCOMPARE(closes.count(), 2);
    QCOMPARE(closes.at(1).at(1).toBool(), true);
    // Turning 3 into 2 changes only the low byte of the word, hence one offset in the list and not
    // two.
    QList<int> changed;
    if (saved != stored)
        changed << r.at(4);
    QCOMPARE(diff(r.bytes, before), changed);
}

void TestNetMux::oneConnectorPerChannel_data()
{
    QTest::addColumn<bool>("nt");
    QTest::newRow("LT") << false;
    QTest::newRow("NT") << true;
}

void TestNetMux::oneConnectorPerChannel()
{
    QFETCH(bool, nt);
    Records r(nt);
    for (int ch = 0; ch < 8; ++ch)
        r.setConnector(ch, 0);
    QScopedPointer<WDevNetMux> w(buildMux(r, 1));
    // Checking one box clears the other box of the same channel, while channels 1 and 3 keep their
    // radio connection.
    w->accessory(2)->setChecked(true);
    QVERIFY(!w->radio(2)->isChecked());
    for (int ch : {1, 3})
        QVERIFY(w->radio(ch)->isChecked());
    w->radio(2)->setChecked(true);
    QVERIFY(!w->accessory(2)->isChecked());
    // Switching radio off does not switch accessory on, so channel 2 ends with neither box checked
    // and saves code 2.
    w->radio(2)->setChecked(false);
    QVERIFY(!w->accessory(2)->isChecked());
    w->accessory(5)->setChecked(true);
    w->Save();
    QList<int> want{0, 0, 2, 0, 0, 1, 0, 0};
    for (int ch = 0; ch < 8; ++ch)
        QCOMPARE(r.connector(ch), want.at(ch));
}

void TestNetMux::allOnRadio_data()
{
    oneConnectorPerChannel_data();
}

// The exclusion works within a channel, not across channels: all eight may be on radio together.
void TestNetMux::allOnRadio()
{
    QFETCH(bool, nt);
    Records r(nt);
    for (int ch = 0; ch < 8; ++ch)
        r.setConnector(ch, 2);
    QScopedPointer<WDevNetMux> w(buildMux(r, 1));
    for (int ch = 0; ch < 8; ++ch)
        w->radio(ch)->setChecked(true);
    w->Save();
    for (int ch = 0; ch < 8; ++ch)
        QCOMPARE(r.connector(ch), 0);
}

void TestNetMux::resetWritesAtOnce_data()
{
    oneConnectorPerChannel_data();
}

void TestNetMux::resetWritesAtOnce()
{
    QFETCH(bool, nt);
    Records r(nt, char(0xEE));
    const QByteArray before = r.bytes;
    QScopedPointer<WDevNetMux> w(buildMux(r, 1));
    // Unlike in the hold time window, Default writes to the records at once, so the Quit that
    // follows does not bring the old bytes back.
    w->button(WDevNetMux::ButtonDefault)->click();
    QVERIFY(w->radio(0)->isChecked());
    QVERIFY(!w->radio(1)->isChecked() && !w->accessory(1)->isChecked());
    w->button(WDevNetMux::ButtonQuit)->click();
    QList<int> changed;
    for (int ch = 0; ch < 8; ++ch) {
        // Both bytes of 0xEEEE differ from those of 0 and 2, so each channel adds two changed
        // offsets, sixteen in all.
        QCOMPARE(r.connector(ch), ch == 0 ? 0 : 2);
        changed << r.at(ch) << r.at(ch) + 1;
    }
    std::sort(changed.begin(), changed.end());
    QCOMPARE(diff(r.bytes, before), changed);
}

void TestNetMux::levelZero_data()
{
    oneConnectorPerChannel_data();
}

void TestNetMux::levelZero()
{
    QFETCH(bool, nt);
    Records r(nt, char(0xEE));
    // QPointer turns null when its object is destroyed, which makes a window that deletes itself
    // detectable.
    QPointer<WDevNetMux> w = buildMux(r, 0);
    // The test runs no event loop, so pending deferred deletions are delivered by hand. A window
    // that had called deleteLater on itself would be gone after this.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!w.isNull());
    QVERIFY(!w->isVisible());
    for (int ch = 0; ch < 8; ++ch)
        QCOMPARE(r.connector(ch), ch == 0 ? 0 : 2);
    delete w.data();
}

// A stored 0 is below the lowest hold time, so it is shown and saved as 1. The top value 65535
// passes through as it is.
void TestNetMux::arp_data()
{
    QTest::addColumn<int>("stored");
    QTest::addColumn<int>("shown");
    QTest::addColumn<int>("typed");   // -1: none
    QTest::addColumn<int>("saved");
    QTest::newRow("0") << 0 << 1 << -1 << 1;
    QTest::newRow("65535") << 65535 << 65535 << -1 << 65535;
    QTest::newRow("typed 65535") << 120 << 120 << 65535 << 65535;
    QTest::newRow("typed 1") << 500 << 500 << 1 << 1;
}

void TestNetMux::arp()
{
    QFETCH(int, stored);
    QFETCH(int, shown);
    QFETCH(int, typed);
    QFETCH(int, saved);
    // Only the first two bytes belong to the hold time. The other two catch a write that runs past
    // the word.
    QByteArray word(4, char(0xEE));
    setWord(word, 0, stored);
    const QByteArray before = word;
    QScopedPointer<WDevNetNtArp> w(new WDevNetNtArp(nullptr, bytes(word), 10));
    QSignalSpy closes(w.data(), &WDevNetNtArp::reqClose);
    QCOMPARE(w->holdTime()->value(), shown);
    if (typed >= 0)
        w->holdTime()->setValue(typed);
    w->button(WDevNetNtArp::ButtonQuit)->click();
    QCOMPARE(word, before);
    w->button(WDevNetNtArp::ButtonSave)->click();
    // The local array hides the function of the same name, so the call needs its namespace.
    QCOMPARE(TNetRec::word(word, 0), saved);
    QCOMPARE(word.mid(2), before.mid(2));
    QCOMPARE(closes.count(), 2);
    QCOMPARE(closes.at(0).at(1).toBool(), false);
    QCOMPARE(closes.at(1).at(1).toBool(), true);
}

// Default changes only the spin box here; the stored 300 stays until Save is pressed.
void TestNetMux::arpResetWritesNothing()
{
    QByteArray word = QByteArray::fromHex("2c01");   // 300
    QScopedPointer<WDevNetNtArp> w(new WDevNetNtArp(nullptr, bytes(word), 10));
    w->button(WDevNetNtArp::ButtonDefault)->click();
    QCOMPARE(w->holdTime()->value(), 120);
    w->button(WDevNetNtArp::ButtonQuit)->click();
    QCOMPARE(word, QByteArray::fromHex("2c01"));
}

void TestNetMux::arpLevelZero()
{
    QByteArray image(TDevFile_Size, char(0xEE));
    QPointer<WDevNetNtArp> w = new WDevNetNtArp(nullptr, bytes(image) + 2128, 0);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!w.isNull());
    QVERIFY(!w->isVisible());
    delete w.data();
    // 0x78 followed by 0x00 is 120 with the low byte first, the same default that the button
    // shows.
    QCOMPARE(image.mid(2128, 2), QByteArray::fromHex("7800"));
    QCOMPARE(diff(image, QByteArray(TDevFile_Size, char(0xEE))), (QList<int>{2128, 2129}));
}

void TestNetMux::newImageRegion_data()
{
    oneConnectorPerChannel_data();
}

// The network windows of a new configuration, in its order, over an image
// filled with 0xEE: nothing outside the network region changes.
void TestNetMux::newImageRegion()
{
    QFETCH(bool, nt);
    const QByteArray filled(TDevFile_Size, char(0xEE));
    QByteArray image = filled;
    quint8 *img = bytes(image);
    // Eight LT records of 48 bytes run from 780 to 1164. Eight NT records of 166 bytes run from
    // 800 to 2128, where the two-byte hold time follows and ends at 2130.
    const int first = nt ? 800 : 780;
    const int size = nt ? WDevNetNt::RecordSize : WDevNetLt::RecordSize;
    for (quint8 i = 0; i < 8; ++i) {
        // At level 0 the constructor has done all the writing, so each window can be deleted
        // straight away.
        if (nt)
            delete new WDevNetNt(nullptr, img + first + size * i, i, 0);
        else
            delete new WDevNetLt(nullptr, img + first + size * i, i, 0);
    }
    if (nt) {
        delete new WDevNetNtArp(nullptr, img + 2128, 0);
        delete new WDevNetNtMux(nullptr, img + first, 0);
    } else {
        delete new WDevNetLtMux(nullptr, img + first, 0);
    }
    const int end = nt ? 2130 : 1164;
    QCOMPARE(image.left(first), filled.left(first));
    QCOMPARE(image.mid(end), filled.mid(end));
    for (int ch = 0; ch < 8; ++ch) {
        const int at = first + size * ch + (nt ? WDevNetNt::ConnectorOffset : WDevNetLt::ConnectorOffset);
        QCOMPARE(word(image, at), ch == 0 ? 0 : 2);
    }
}

QTEST_MAIN(TestNetMux)
#include "tst_netmux.moc"
