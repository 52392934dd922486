/*
 * Exercises the window that edits one channel's network record, together with the helpers that
 * list local addresses, parse IPv4 text and supply defaults. A typical case fills a TTermNetCfg,
 * opens the window on it through the Window helper, changes controls, calls Save, Default or Quit,
 * and compares the record with what it held before. The window writes through the pointer it was
 * given, so the record has to outlive it. The local address list and the settings store are shared
 * by the whole process; init() puts both in a known state before each test.
 */
#include <QtTest>

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QSettings>
#include <QSpinBox>
#include <QTabWidget>
#include <cstring>

#include "support/TScriptedDialogs.h"
#include "terminal/engine/TNetIpv4.h"
#include "terminal/engine/TNetLocalHost.h"
#include "terminal/engine/TTermNetCfgText.h"
#include "terminal/engine/TTermNetDefaults.h"
#include "terminal/engine/WTermNetCfg.h"
#include "terminal/engine/WTermNetCfgApp.h"
#include "terminal/engine/WTermNetCfgOpt.h"

namespace {
const quint32 Iface0 = 0x0A000105; // 10.0.1.5: the lookup is replaced, nothing is sent
const quint32 Iface1 = 0x7F000001;
const char *const Title = "IP канал 1";

quint32 ip(const char *text)
{
    quint32 v = 0;
    TNetIpv4::parse(QLatin1String(text), &v);
    return v;
}

// A record full of marks, so that every field the window must keep shows.
TTermNetCfg marked()
{
    TTermNetCfg c;
    std::memset(&c, 0xA5, sizeof c);
    return c;
}

// A valid record of channel 2 in IPv4 form.
TTermNetCfg sample()
{
    // Starting from the marks matters: ctrlDns and reserved are not set here and stay 0xA5, so a
    // Save that touches them shows up in a byte comparison.
    TTermNetCfg c = marked();
    TTermNetCfgText::setName(&c, QStringLiteral("Пост 3"));
    c.flags = TTermNetCfg_Enabled | TTermNetCfg_ByIp;
    // The second address of the list that init() installs, so selecting it differs from falling
    // back to the first entry.
    c.localIp = Iface1;
    c.localTcpPort = 40000;
    // Ports 40001 to 40005, all different, so a mixed-up index cannot pass unnoticed; the timers
    // below run from 5 to 9 for the same reason.
    for (int s = 0; s < 5; ++s)
        c.localUdpPort[s] = quint16(40001 + s);
    c.ctrlIp = ip("172.16.5.9");
    c.ctrlTcpPort = 40100;
    for (int s = 0; s < 5; ++s)
        c.rtcpTimer[s] = quint16(5 + s);
    return c;
}

// Owns the window but not the record. Declare the record first, so that it is destroyed after the
// window. Ending the scope closes one editing session, which lets a test open a second one on the
// same record.
struct Window
{
    explicit Window(TTermNetCfg *cfg, int level = 1, quint8 ch = 2)
        : w(new WTermNetCfg(nullptr, cfg, ch, quint8(level)))
    {
        // Set after construction; Save must use it both as the title of its warning and as the
        // first argument of reqClose.
        w->setWindowTitle(QString::fromUtf8(Title));
    }
    ~Window() { delete w; }
    WTermNetCfgApp *app() const { return static_cast<WTermNetCfgApp *>(w->page(0)); }
    // Page 1 is there even at levels where its tab is not shown: loadShowsRecord reads a timer
    // from it at level 1. The casts are unchecked and rely on the page order.
    WTermNetCfgOpt *opt() const { return static_cast<WTermNetCfgOpt *>(w->page(1)); }
    WTermNetCfg *w;
};
} // namespace

class TestNetCfg : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void recordLayout();
    void localAddresses_data();
    void localAddresses();
    void lookupAnswersLater();
    void ipv4Text_data();
    void ipv4Text();
    void levelZeroDefaults_data();
    void levelZeroDefaults();
    void levelZeroWithoutInterfaces();
    void defaultControllerAddressIsASetting();
    void loadShowsRecord();
    void saveControllerAddress_data();
    void saveControllerAddress();
    void saveWithoutInterfaceIsRefused();
    void dnsAndIpFormsKeepTheOtherField();
    void fullLengthNamesRoundTrip();
    void unknownLocalIpSelectsFirstEntry();
    void hiddenOptionsStillSavedAndReset_data();
    void hiddenOptionsStillSavedAndReset();
    void switchingAddressingEmptiesField();
    void enablingRules();
    void savedDisabledAndQuit();
};

void TestNetCfg::init()
{
    // Two fixed addresses in a fixed order, so the list index and the default address do not
    // depend on the machine running the test.
    TNetLocalHost::setOverride({Iface0, Iface1});
    // defaultControllerAddressIsASetting leaves a controller address in the store. Without this
    // clear, later runs of the default tests would read it instead of the built-in one.
    QSettings(QStringLiteral("OOO ZAR VELT"), QStringLiteral("Zaviraru ZO-516R")).clear();
}

void TestNetCfg::cleanup()
{
    TNetLocalHost::clearOverride();
}

void TestNetCfg::recordLayout()
{
    TTermNetCfg c;
    std::memset(&c, 0, sizeof c);
    // 16909060 is 0x01020304. The record keeps it little-endian at byte 24, so the bytes in memory
    // read 4, 3, 2, 1 while the text form reads 1.2.3.4.
    c.localIp = 16909060; // 1.2.3.4
    const quint8 *raw = reinterpret_cast<const quint8 *>(&c);
    const quint8 want[4] = {4, 3, 2, 1};
    QVERIFY(std::memcmp(raw + 24, want, 4) == 0);
    QCOMPARE(TNetIpv4::text(c.localIp), QStringLiteral("1.2.3.4"));
}

// Each row gives what the lookup of the own name returns and what the interfaces hold, then the
// automatic choice and the list offered to the user. The two results follow different rules: the
// lookup can decide the choice but adds nothing to the list.
void TestNetCfg::localAddresses_data()
{
    QTest::addColumn<QList<quint32>>("lookup");
    QTest::addColumn<QList<quint32>>("interfaces");
    QTest::addColumn<quint32>("chosen");          // 0: any address
    QTest::addColumn<QList<quint32>>("offered");  // the window's list
    const quint32 debianName = 0x7F000101;        // 127.0.1.1
    const quint32 lo = 0x7F000001;
    const quint32 lan = 0xC0000207;               // 192.0.2.7
    const quint32 named = 0x0A010203;             // 10.1.2.3
    // Here the lookup answers 127.0.1.1. Being loopback it is passed over, and the choice falls to
    // the first interface outside 127.x, 192.0.2.7. The list puts loopback last.
    QTest::newRow("own name on loopback") << QList<quint32>{debianName} << QList<quint32>{lo, lan} << lan
                                          << QList<quint32>{lan, lo};
    QTest::newRow("own name on the LAN") << QList<quint32>{named} << QList<quint32>{lo, lan} << named
                                         << QList<quint32>{lan, lo};
    QTest::newRow("loopback first in the lookup") << QList<quint32>{lo, named} << QList<quint32>{} << named
                                                  << QList<quint32>{};
    QTest::newRow("nothing") << QList<quint32>{} << QList<quint32>{} << 0u << QList<quint32>{};
    // Loopback is still offered in the list, but it is not chosen automatically, so the choice is
    // 0.
    QTest::newRow("only loopback") << QList<quint32>{debianName} << QList<quint32>{lo} << 0u
                                   << QList<quint32>{lo};
    QTest::newRow("interfaces in order, each once")
        << QList<quint32>{} << QList<quint32>{lo, lan, named, lan} << lan << QList<quint32>{lan, named, lo};
}

void TestNetCfg::localAddresses()
{
    // Through the seam only: nothing is bound, nothing sent.
    QFETCH(QList<quint32>, lookup);
    QFETCH(QList<quint32>, interfaces);
    QFETCH(quint32, chosen);
    QFETCH(QList<quint32>, offered);
    TNetLocalHost::setSources(lookup, interfaces);
    QCOMPARE(TNetLocalHost::automatic(), chosen);
    QCOMPARE(TNetLocalHost::ipv4(), offered);
}

void TestNetCfg::lookupAnswersLater()
{
    // The lookup of the own name takes 3 s: until it answers, the
    // interfaces give the address at once; it is asked once and kept.
    const quint32 lan = 0xC0000207;     // 192.0.2.7, an interface
    const quint32 named = 0x0A010203;   // 10.1.2.3, the own name
    int lookups = 0;
    // Stays empty until automatic() has started the lookup, so the reply further down can be given
    // only after that call.
    TNetLocalHost::Answer answer;
    TNetLocalHost::setLookup(
        [&](const TNetLocalHost::Answer &a) {
            ++lookups;
            answer = a;
        },
        {lan});
    QCOMPARE(TNetLocalHost::automatic(), lan);
    // A second request while the first is still pending must not start another lookup; the counter
    // below has to stay at 1.
    QCOMPARE(TNetLocalHost::automatic(), lan);
    QCOMPARE(lookups, 1);
    // Plays the late reply by hand. From here on the own name's address wins over the interface
    // that was used in the meantime.
    answer({named});
    QCOMPARE(TNetLocalHost::automatic(), named);
    QCOMPARE(TNetLocalHost::ipv4(), QList<quint32>{lan});   // the window lists the interfaces
    QCOMPARE(lookups, 1);
    // An answer with nothing but loopback leaves the interfaces' address.
    TNetLocalHost::setLookup([&](const TNetLocalHost::Answer &a) { a({0x7F000101}); }, {lan});
    QCOMPARE(TNetLocalHost::automatic(), lan);
    // New sources drop an answer to the old lookup.
    answer({named});
    QCOMPARE(TNetLocalHost::automatic(), lan);
}

void TestNetCfg::ipv4Text_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<quint32>("value");
    QTest::newRow("plain") << "192.168.1.10" << true << 0xC0A8010Au;
    // 010 has to mean ten, giving 0x0A in the third byte. Read as octal it would be 8.
    QTest::newRow("zero padded is decimal") << "192.168.010.001" << true << 0xC0A80A01u;
    // 009 is no valid octal number, so an octal reader would refuse this text or cut it short.
    QTest::newRow("009 is nine") << "010.000.009.255" << true << 0x0A0009FFu;
    QTest::newRow("all zero") << "0.0.0.0" << true << 0u;
    QTest::newRow("group over 255") << "256.1.1.1" << false << 0u;
    QTest::newRow("empty group") << "1..2.3" << false << 0u;
    // This is the text a field with the IPv4 input mask holds when nothing has been typed, so it
    // must count as invalid.
    QTest::newRow("empty mask") << "..." << false << 0u;
    QTest::newRow("last group missing") << "1.2.3." << false << 0u;
    QTest::newRow("three groups") << "1.2.3" << false << 0u;
    // Refused for its length alone, although 0377 would be 255 in octal.
    QTest::newRow("four digits") << "1.2.3.0377" << false << 0u;
    QTest::newRow("sign") << "1.2.3.+4" << false << 0u;
    QTest::newRow("space") << "1.2.3. 4" << false << 0u;
}

void TestNetCfg::ipv4Text()
{
    QFETCH(QString, text);
    QFETCH(bool, valid);
    QFETCH(quint32, value);
    quint32 v = 0xDEADBEEF;
    QCOMPARE(TNetIpv4::parse(text, &v), valid);
    if (valid)
        QCOMPARE(v, value);
}

// Channels count from 0, but the name shows the number plus one, and the port is 30010 plus the
// channel: channel 7 gives "Радио 8" and 30017.
void TestNetCfg::levelZeroDefaults_data()
{
    QTest::addColumn<int>("ch");
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("port");
    QTest::newRow("channel 0") << 0 << QStringLiteral("Радио 1") << 30010;
    QTest::newRow("channel 7") << 7 << QStringLiteral("Радио 8") << 30017;
}

// At level 0 the window fills the record with defaults without being shown and without a Save
// call, so building and destroying it is all this test does.
void TestNetCfg::levelZeroDefaults()
{
    QFETCH(int, ch);
    QFETCH(QString, name);
    QFETCH(int, port);
    TTermNetCfg c = marked();
    QSignalSpy *closeSpy = nullptr;
    {
        Window win(&c, 0, quint8(ch));
        closeSpy = new QSignalSpy(win.w, &WTermNetCfg::reqClose);
        QVERIFY(!win.w->isVisible());
        QCOMPARE(closeSpy->count(), 0);
        delete closeSpy;
    }
    QCOMPARE(TTermNetCfgText::name(c), name);
    // The name has 7 characters, so element 7 must be the terminating 0 and no longer the 0xA5A5
    // mark.
    QCOMPARE(c.name[7], quint16(0));
    QCOMPARE(c.flags, quint16(7));
    QCOMPARE(c.reserved[0], quint8(0xA5));
    // The first address of the list is taken, not the second.
    QCOMPARE(c.localIp, Iface0);
    QCOMPARE(int(c.localTcpPort), port);
    for (int s = 0; s < 5; ++s) {
        QCOMPARE(int(c.localUdpPort[s]), port);
        QCOMPARE(c.rtcpTimer[s], quint16(1));
    }
    QCOMPARE(int(c.ctrlTcpPort), port);
    QCOMPARE(c.ctrlIp, ip(TTermNetDefaults::BuiltInCtrlIp));
    QCOMPARE(c.ctrlDns[0], quint8(0xA5)); // not written by the defaults
    QCOMPARE(c.ctrlDns[59], quint8(0xA5));
}

// With no local address the defaults stop halfway. Name, flags and timers are already written by
// then, while addresses and ports are not, so the record ends up partly changed.
void TestNetCfg::levelZeroWithoutInterfaces()
{
    TNetLocalHost::setOverride({});
    TTermNetCfg c = marked();
    const TTermNetCfg before = c;
    {
        Window win(&c, 0, 3);
    }
    QCOMPARE(TTermNetCfgText::name(c), QStringLiteral("Радио 4"));
    QCOMPARE(c.flags, quint16(7));
    for (int s = 0; s < 5; ++s)
        QCOMPARE(c.rtcpTimer[s], quint16(1));
    // Everything after the failed interface check keeps what it held.
    QCOMPARE(c.localIp, before.localIp);
    QCOMPARE(c.localTcpPort, before.localTcpPort);
    QCOMPARE(c.ctrlIp, before.ctrlIp);
    QCOMPARE(c.ctrlTcpPort, before.ctrlTcpPort);
}

void TestNetCfg::defaultControllerAddressIsASetting()
{
    quint32 builtIn = 0;
    QVERIFY(TNetIpv4::parse(QLatin1String(TTermNetDefaults::BuiltInCtrlIp), &builtIn));
    // The shift leaves the two upper groups, 192.168.
    QCOMPARE(builtIn >> 16, 0xC0A8u); // a private-range address
    QSettings s(QStringLiteral("OOO ZAR VELT"), QStringLiteral("Zaviraru ZO-516R"));
    s.setValue(QLatin1String(TTermNetDefaults::CtrlIpKey), QStringLiteral("10.20.30.40"));
    s.sync();
    TTermNetCfg c = marked();
    {
        Window win(&c, 0, 0);
    }
    QCOMPARE(c.ctrlIp, ip("10.20.30.40"));
    s.setValue(QLatin1String(TTermNetDefaults::CtrlIpKey), QStringLiteral("not an address"));
    s.sync();
    // Text that does not parse is ignored and the built-in address is used, so a damaged setting
    // cannot put a wrong address into a record.
    QCOMPARE(TTermNetDefaults::ctrlIp(), builtIn);
}

void TestNetCfg::loadShowsRecord()
{
    TTermNetCfg c = sample();
    Window win(&c);
    WTermNetCfgApp *a = win.app();
    QCOMPARE(a->nameEdit()->text(), QStringLiteral("Пост 3"));
    QVERIFY(a->runBox()->isChecked());
    QVERIFY(!a->autoBox()->isChecked());
    QVERIFY(a->addrBox()->isChecked());
    QCOMPARE(a->ifaceList()->count(), 2);
    // The record holds Iface1, the second entry, hence index 1.
    QCOMPARE(a->ifaceList()->currentIndex(), 1);
    QCOMPARE(a->localTcpBox()->value(), 40000);
    QCOMPARE(a->localUdpBox(4)->value(), 40005);
    QCOMPARE(a->ctrlAddrEdit()->text(), QStringLiteral("172.16.5.9"));
    QCOMPARE(a->ctrlAddrEdit()->inputMask(), QStringLiteral("000.000.000.000"));
    QCOMPARE(a->ctrlTcpBox()->value(), 40100);
    QCOMPARE(win.opt()->timer(2)->value(), 7);

    // Saved unchanged, the record comes back byte for byte.
    QSignalSpy closeSpy(win.w, &WTermNetCfg::reqClose);
    // Has to exist before Save, so that a message box is recorded in boxes and can be checked
    // afterwards.
    TScriptedDialogs dialogs;
    const TTermNetCfg before = c;
    win.w->Save();
    QVERIFY(dialogs.boxes.isEmpty());
    QCOMPARE(closeSpy.count(), 1);
    QCOMPARE(closeSpy.at(0).at(0).toString(), QString::fromUtf8(Title));
    // The second argument tells a saved close from an abandoned one; Quit sends false.
    QCOMPARE(closeSpy.at(0).at(1).toBool(), true);
    // The comparison covers the marked bytes too, so Save must leave alone the fields that have no
    // control, and the DNS name while the IPv4 form is active.
    QVERIFY(std::memcmp(&c, &before, sizeof c) == 0);
}

void TestNetCfg::saveControllerAddress_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<QString>("stored");
    QTest::newRow("plain") << "10.0.0.1" << true << "10.0.0.1";
    // The padding zeros go when the text becomes a number, so reading the address back gives the
    // short form.
    QTest::newRow("zero padded") << "192.168.010.001" << true << "192.168.10.1";
    // The input mask limits the field to digits but not their value. 300 can therefore be typed,
    // and Save has to catch it.
    QTest::newRow("over 255") << "300.1.1.1" << false << "";
    QTest::newRow("missing group") << "1.2.3" << false << "";
    QTest::newRow("empty") << "" << false << "";
}

void TestNetCfg::saveControllerAddress()
{
    QFETCH(QString, text);
    QFETCH(bool, valid);
    QFETCH(QString, stored);
    TTermNetCfg c = sample();
    const TTermNetCfg before = c;
    Window win(&c);
    win.app()->ctrlAddrEdit()->setText(text);
    QSignalSpy closeSpy(win.w, &WTermNetCfg::reqClose);
    TScriptedDialogs dialogs;
    win.w->Save();
    if (valid) {
        QVERIFY(dialogs.boxes.isEmpty());
        QCOMPARE(closeSpy.count(), 1);
        QCOMPARE(TNetIpv4::text(c.ctrlIp), stored);
        return;
    }
    QCOMPARE(dialogs.boxes.size(), 1);
    QCOMPARE(dialogs.boxes.at(0).kind, QStringLiteral("warning"));
    QCOMPARE(dialogs.boxes.at(0).title, QString::fromUtf8(Title));
    QCOMPARE(dialogs.boxes.at(0).text, QStringLiteral("Недопустимое значение параметров"));
    QCOMPARE(closeSpy.count(), 0);
    // Save checks before it writes: a refused one changes no byte, and the window stays open
    // because reqClose was not sent.
    QVERIFY(std::memcmp(&c, &before, sizeof c) == 0);
}

// The rest of the record is valid, so the empty address list alone makes Save refuse.
void TestNetCfg::saveWithoutInterfaceIsRefused()
{
    TNetLocalHost::setOverride({});
    TTermNetCfg c = sample();
    c.flags |= TTermNetCfg_AutoLocal; // checked even with automatic selection
    const TTermNetCfg before = c;
    Window win(&c);
    TScriptedDialogs dialogs;
    win.w->Save();
    QCOMPARE(dialogs.warnings(), QStringList{QStringLiteral("Недопустимое значение параметров")});
    QVERIFY(std::memcmp(&c, &before, sizeof c) == 0);
}

void TestNetCfg::dnsAndIpFormsKeepTheOtherField()
{
    TTermNetCfg c = sample();
    const TTermNetCfg before = c;
    {
        Window win(&c);
        // Must come before setText: switching the address form empties the field, and the IPv4
        // mask would not take letters.
        win.app()->addrBox()->setChecked(false);
        win.app()->ctrlAddrEdit()->setText(QStringLiteral("ctrl.example"));
        TScriptedDialogs dialogs;
        win.w->Save();
    }
    QCOMPARE(TTermNetCfgText::dns(c), QStringLiteral("ctrl.example"));
    // "ctrl.example" has 12 characters, so byte 12 is the first one after it. The zeros reach to
    // byte 59, which leaves no old marks behind the name.
    QCOMPARE(c.ctrlDns[12], quint8(0));
    QCOMPARE(c.ctrlDns[59], quint8(0));
    QCOMPARE(c.ctrlIp, before.ctrlIp);
    QCOMPARE(c.flags & TTermNetCfg_ByIp, 0);
    // host() follows the ByIp flag: it gives the DNS name here and the IPv4 text after the switch
    // back below.
    QCOMPARE(TTermNetCfgText::host(c), QStringLiteral("ctrl.example"));

    // Back to IPv4: the DNS name stays as it was.
    const TTermNetCfg dnsForm = c;
    {
        Window win(&c);
        QCOMPARE(win.app()->ctrlAddrEdit()->text(), QStringLiteral("ctrl.example"));
        win.app()->addrBox()->setChecked(true);
        win.app()->ctrlAddrEdit()->setText(QStringLiteral("10.1.1.1"));
        TScriptedDialogs dialogs;
        win.w->Save();
    }
    QCOMPARE(c.ctrlIp, ip("10.1.1.1"));
    QVERIFY(std::memcmp(c.ctrlDns, dnsForm.ctrlDns, sizeof c.ctrlDns) == 0);
    QCOMPARE(TTermNetCfgText::host(c), QStringLiteral("10.1.1.1"));
}

void TestNetCfg::fullLengthNamesRoundTrip()
{
    TTermNetCfg c = sample();
    const QString dns = QString(60, QLatin1Char('d'));
    const QString name = QStringLiteral("Десятьбукв");
    {
        Window win(&c);
        win.app()->nameEdit()->setText(name + QStringLiteral("XX")); // the edit cuts at 10
        win.app()->addrBox()->setChecked(false);
        // The field takes 60 characters, the size of ctrlDns, so "tail" is dropped.
        win.app()->ctrlAddrEdit()->setText(dns + QStringLiteral("tail"));
        TScriptedDialogs dialogs;
        win.w->Save();
    }
    QCOMPARE(c.name[9], quint16(name.at(9).unicode())); // no terminating 0
    QCOMPARE(c.ctrlDns[59], quint8('d'));
    QCOMPARE(TTermNetCfgText::name(c), name);
    QCOMPARE(TTermNetCfgText::dns(c), dns);
    // Loading must stop at the end of each array, because full-length names have no 0 to stop at.
    Window again(&c);
    QCOMPARE(again.app()->nameEdit()->text(), name);
    QCOMPARE(again.app()->ctrlAddrEdit()->text(), dns);
}

void TestNetCfg::unknownLocalIpSelectsFirstEntry()
{
    TTermNetCfg c = sample();
    // Not among the addresses set by init(). The list cannot show it and falls back to entry 0, so
    // saving without any edit replaces the stored address.
    c.localIp = ip("10.9.9.9");
    Window win(&c);
    QCOMPARE(win.app()->ifaceList()->currentIndex(), 0);
    TScriptedDialogs dialogs;
    win.w->Save();
    QCOMPARE(c.localIp, Iface0);
}

// The options tab appears between levels 3 and 4; the rows take both sides of that border and one
// value further out on each.
void TestNetCfg::hiddenOptionsStillSavedAndReset_data()
{
    QTest::addColumn<int>("level");
    QTest::addColumn<int>("tabs");
    QTest::newRow("level 1") << 1 << 1;
    QTest::newRow("level 3") << 3 << 1;
    QTest::newRow("level 4") << 4 << 2;
    QTest::newRow("level 10") << 10 << 2;
}

void TestNetCfg::hiddenOptionsStillSavedAndReset()
{
    QFETCH(int, level);
    QFETCH(int, tabs);
    TTermNetCfg c = sample();
    {
        Window win(&c, level);
        QCOMPARE(win.w->tabs()->count(), tabs);
        QCOMPARE(win.w->tabs()->tabText(0), QStringLiteral("Параметры"));
        if (tabs == 2)
            QCOMPARE(win.w->tabs()->tabText(1), QStringLiteral("Опции"));
        TScriptedDialogs dialogs;
        win.w->Save();
    }
    for (int s = 0; s < 5; ++s)
        QCOMPARE(c.rtcpTimer[s], quint16(5 + s));
    {
        Window win(&c, level);
        // Fills the controls of both pages, whether or not the options tab is shown. The record
        // follows only at Save.
        win.w->Default();
        QCOMPARE(TTermNetCfgText::name(c), QStringLiteral("Пост 3")); // only the controls change
        TScriptedDialogs dialogs;
        win.w->Save();
    }
    for (int s = 0; s < 5; ++s)
        QCOMPARE(c.rtcpTimer[s], quint16(1));
    QCOMPARE(TTermNetCfgText::name(c), QStringLiteral("Радио 3"));
    QCOMPARE(c.flags, quint16(7));
    // The window was opened for channel 2: 30010 + 2.
    QCOMPARE(c.localTcpPort, quint16(30012));
}

void TestNetCfg::switchingAddressingEmptiesField()
{
    TTermNetCfg c = sample();
    Window win(&c);
    QLineEdit *e = win.app()->ctrlAddrEdit();
    win.app()->addrBox()->setChecked(false);
    QCOMPARE(e->text(), QString());
    QCOMPARE(e->inputMask(), QString());
    // Without the mask the limit is the 60 bytes of ctrlDns; with it, the 15 characters of
    // 000.000.000.000.
    QCOMPARE(e->maxLength(), 60);
    e->setText(QStringLiteral("name.example"));
    win.app()->addrBox()->setChecked(true);
    QCOMPARE(e->maxLength(), 15);
    // A masked field returns its separators even when empty, so the dots are removed before the
    // check.
    QVERIFY(e->text().remove(QLatin1Char('.')).isEmpty());
}

void TestNetCfg::enablingRules()
{
    TTermNetCfg c = sample();
    Window win(&c);
    WTermNetCfgApp *a = win.app();
    QVERIFY(a->ifaceList()->isEnabled()); // manual local parameters
    // Automatic local parameters lock the address list and the local ports. The controller's port
    // stays open, as it is not a local value.
    a->autoBox()->setChecked(true);
    QVERIFY(!a->ifaceList()->isEnabled());
    QVERIFY(!a->localTcpBox()->isEnabled());
    QVERIFY(!a->localUdpBox(3)->isEnabled());
    QVERIFY(a->ctrlTcpBox()->isEnabled());
    // Switching the channel off locks the other controls but not this box, or the channel could
    // not be switched on again.
    a->runBox()->setChecked(false);
    QVERIFY(a->runBox()->isEnabled());
    for (QWidget *w : {static_cast<QWidget *>(a->nameEdit()), static_cast<QWidget *>(a->autoBox()),
                       static_cast<QWidget *>(a->addrBox()), static_cast<QWidget *>(a->ctrlAddrEdit()),
                       static_cast<QWidget *>(a->ctrlTcpBox()), static_cast<QWidget *>(a->localUdpBox(0))})
        QVERIFY(!w->isEnabled());
}

void TestNetCfg::savedDisabledAndQuit()
{
    TTermNetCfg c = sample();
    {
        Window win(&c);
        win.app()->runBox()->setChecked(false);
        win.app()->ctrlTcpBox()->setValue(50000);
        TScriptedDialogs dialogs;
        win.w->Save();
    }
    // Only the ByIp bit is left once the channel is off. The port changed while its box was locked
    // is saved all the same.
    QCOMPARE(c.flags, quint16(TTermNetCfg_ByIp));
    QCOMPARE(c.ctrlTcpPort, quint16(50000));

    const TTermNetCfg before = c;
    Window win(&c);
    win.app()->nameEdit()->setText(QStringLiteral("changed"));
    QSignalSpy closeSpy(win.w, &WTermNetCfg::reqClose);
    // Quit drops the edited name: the signal carries false and the record keeps its bytes.
    win.w->Quit();
    QCOMPARE(closeSpy.count(), 1);
    QCOMPARE(closeSpy.at(0).at(1).toBool(), false);
    QVERIFY(std::memcmp(&c, &before, sizeof c) == 0);
}

// The window needs a QApplication, so the guiless variant would not do here.
QTEST_MAIN(TestNetCfg)
#include "tst_netcfg.moc"
