/*
 * Drives the LT and NT channel windows and their address pages over byte records owned by the
 * tests, and compares the bytes before and after. Window tests often start from a record that a
 * level-0 build has filled, open a window on it, edit widgets and save: a refusal must leave the
 * record alone, and an accepted save may change only the expected offsets. Page tests skip the
 * window and call setCfg and getCfg directly. Windows write through a raw pointer, so a record
 * must outlive its window.
 */
#include <QtTest>

#include <QComboBox>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <memory>

#include "controller/network/TDevNetDefaults.h"
#include "controller/network/WDevNetLt.h"
#include "controller/network/WDevNetLtAddr.h"
#include "controller/network/WDevNetNt.h"
#include "controller/network/WDevNetNtAddr.h"
#include "network/TNetRec.h"
#include "support/TScriptedDialogs.h"
#include "terminal/engine/TNetIpv4.h"

using namespace TNetRec;

namespace {
// Set on each Window whatever its channel. The same text must come back as the title of the
// warning and as the first argument of reqClose.
const char *const Title = " K-516 - Сеть - IP Канал 3";

quint32 ip(const char *text)
{
    quint32 v = 0;
    TNetIpv4::parse(QLatin1String(text), &v);
    return v;
}

int recordSize(bool nt)
{
    return nt ? int(WDevNetNt::RecordSize) : int(WDevNetLt::RecordSize);
}

// The window has no parent, so the caller deletes it. bytes(rec) detaches a shared array and hands
// over the resulting buffer. If rec were copied while the window is open and then changed with
// setWord, rec would move to another buffer and the window would keep the old one.
WDevNetChannel *build(bool nt, QByteArray &rec, quint8 ch, int level)
{
    if (nt)
        return new WDevNetNt(nullptr, bytes(rec), ch, level);
    return new WDevNetLt(nullptr, bytes(rec), ch, level);
}

// An open window over rec with a title, deleted at the end of the test.
struct Window
{
    Window(bool nt, QByteArray &rec, quint8 ch = 2, int level = 1) : w(build(nt, rec, ch, level))
    {
        w->setWindowTitle(QString::fromUtf8(Title));
    }
    // The QPointer is null if the window has already deleted itself after closing, and deleting
    // null does nothing, so tests that save or quit cause no double delete.
    ~Window() { delete w.data(); }
    WDevNetChannel *operator->() const { return w; }
    QPointer<WDevNetChannel> w;
};

// The record of a level-0 build over a record filled with fill.
QByteArray defaults(bool nt, quint8 ch, char fill = 0)
{
    // A level-0 build writes the defaults into the record during construction, without a call to
    // Save, so the window can be deleted at once.
    QByteArray rec(recordSize(nt), fill);
    delete build(nt, rec, ch, 0);
    return rec;
}
} // namespace

class TestNetChannel : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test calls this before each test function and each data row. Without it, the network
    // stored by defaultNetworkSetting would alter the default addresses that other tests expect.
    void init() { clearSettings(); }

    void tabs_data();
    void tabs();
    void saveRefusedThenFixed_data();
    void saveRefusedThenFixed();
    void quitAndResetLeaveTheRecord_data();
    void quitAndResetLeaveTheRecord();
    void levelZero_data();
    void levelZero();
    void connectorSurvivesSave_data();
    void connectorSurvivesSave();

    void ltAddress_data();
    void ltAddress();
    void ltDefaults();
    void defaultNetworkSetting();

    void ntDerived_data();
    void ntDerived();
    void ntLoadClamps();
    void ntEnabling();
    void ntRemoteCheckedInServerMode();
};

void TestNetChannel::tabs_data()
{
    QTest::addColumn<bool>("nt");
    QTest::addColumn<int>("level");
    QTest::addColumn<QStringList>("captions");
    const QStringList lt{"Общие", "LCP", "IP"};
    const QStringList nt{"Общие", "TCP", "RTP", "LCP", "IP"};
    for (int level : {1, 4, 5, 10}) {
        // Levels 4 and 10 show all pages, 1 and 5 just the first. A plain rule of "4 and above"
        // would fail on level 5.
        const bool all = level == 4 || level == 10;
        QTest::addRow("LT level %d", level) << false << level << (all ? lt : QStringList(lt.mid(0, 1)));
        QTest::addRow("NT level %d", level) << true << level << (all ? nt : QStringList(nt.mid(0, 1)));
    }
}

void TestNetChannel::tabs()
{
    QFETCH(bool, nt);
    QFETCH(int, level);
    QFETCH(QStringList, captions);
    QByteArray rec(recordSize(nt), 0);
    Window win(nt, rec, 2, level);
    // isVisible() is false for all children of a hidden window, so without show() the check on
    // left-out pages would prove nothing.
    win->show();
    QStringList shown;
    for (int i = 0; i < win->tabs()->count(); ++i)
        shown << win->tabs()->tabText(i);
    QCOMPARE(shown, captions);
    const int pages = nt ? 5 : 3;
    for (int i = 0; i < pages; ++i) {
        QVERIFY(win->page(i));
        // Pages without a tab still exist and are returned by page(i). The shown captions are the
        // leading ones of the full list, so page i has a tab exactly when i is below their count.
        const bool tab = i < captions.size();
        QCOMPARE(win->tabs()->indexOf(win->page(i)) >= 0, tab);
        if (!tab)
            QVERIFY(!win->page(i)->isVisible());
    }
    // One past the last page gives null.
    QVERIFY(!win->page(pages));
    QCOMPARE(win->size(), QSize(410, 385));
    QCOMPARE(win->windowIcon().isNull(), false);
    QCOMPARE(win->button(WDevNetChannel::ButtonDefault)->text(), QStringLiteral("Сброс"));
    QCOMPARE(win->button(WDevNetChannel::ButtonSave)->text(), QStringLiteral("Сохранить"));
    QCOMPARE(win->button(WDevNetChannel::ButtonQuit)->text(), QStringLiteral("Закрыть"));
}

void TestNetChannel::saveRefusedThenFixed_data()
{
    QTest::addColumn<bool>("nt");
    QTest::newRow("LT") << false;
    QTest::newRow("NT") << true;
}

void TestNetChannel::saveRefusedThenFixed()
{
    QFETCH(bool, nt);
    TScriptedDialogs dialogs;
    QByteArray rec = defaults(nt, 2);
    // Taken before the window opens: the copy shares its data with rec until bytes(rec) detaches
    // it, after which the window writes to rec alone.
    const QByteArray before = rec;
    Window win(nt, rec);
    QSignalSpy closes(win.w.data(), &WDevNetChannel::reqClose);
    QLineEdit *gateway = nt ? qobject_cast<WDevNetNtAddr *>(win->page(0))->gateway
                            : qobject_cast<WDevNetLtAddr *>(win->page(0))->gateway;
    // Three groups instead of four. The refusal has to raise one warning, write no byte, emit no
    // reqClose and keep the window, so that the text can be corrected.
    gateway->setText(QStringLiteral("10.0.1"));
    win->button(WDevNetChannel::ButtonSave)->click();
    QCOMPARE(dialogs.boxes.size(), 1);
    QCOMPARE(dialogs.boxes.at(0).kind, QStringLiteral("warning"));
    QCOMPARE(dialogs.boxes.at(0).title, QString::fromUtf8(Title));
    QCOMPARE(dialogs.boxes.at(0).text, QStringLiteral("Недопустимое значение параметров"));
    QCOMPARE(rec, before);
    QVERIFY(!win.w.isNull());
    QCOMPARE(closes.count(), 0);

    gateway->setText(QStringLiteral("192.168.1.254"));
    win->button(WDevNetChannel::ButtonSave)->click();
    QCOMPARE(dialogs.boxes.size(), 1);
    QCOMPARE(closes.count(), 1);
    QCOMPARE(closes.at(0).at(0).toString(), QString::fromUtf8(Title));
    // The second argument tells whether the window closed after a save; quitting gives false.
    QCOMPARE(closes.at(0).at(1).toBool(), true);
    const int at = nt ? int(WDevNetNtAddr::IpGatewayOffset) : int(WDevNetLtAddr::GatewayOffset);
    QCOMPARE(addr(rec, at), ip("192.168.1.254"));
    QCOMPARE(diff(rec, before), QList<int>{at + 2});
}

void TestNetChannel::quitAndResetLeaveTheRecord_data()
{
    QTest::addColumn<bool>("nt");
    QTest::addColumn<bool>("reset");
    QTest::newRow("LT quit") << false << false;
    QTest::newRow("LT reset, quit") << false << true;
    QTest::newRow("NT quit") << true << false;
    QTest::newRow("NT reset, quit") << true << true;
}

void TestNetChannel::quitAndResetLeaveTheRecord()
{
    QFETCH(bool, nt);
    QFETCH(bool, reset);
    // Opening over any bytes changes none of them.
    QByteArray rec(recordSize(nt), char(0xEE));
    Window win(nt, rec, 5, 10);
    QSignalSpy closes(win.w.data(), &WDevNetChannel::reqClose);
    QCOMPARE(rec, QByteArray(recordSize(nt), char(0xEE)));
    // Reset refills the widgets only. Its values would reach the record through a save, which does
    // not happen here.
    if (reset)
        win->button(WDevNetChannel::ButtonDefault)->click();
    win->button(WDevNetChannel::ButtonQuit)->click();
    QCOMPARE(closes.count(), 1);
    QCOMPARE(closes.at(0).at(0).toString(), QString::fromUtf8(Title));
    QCOMPARE(closes.at(0).at(1).toBool(), false);
    QCOMPARE(rec, QByteArray(recordSize(nt), char(0xEE)));
}

void TestNetChannel::levelZero_data()
{
    saveRefusedThenFixed_data();
}

void TestNetChannel::levelZero()
{
    QFETCH(bool, nt);
    QByteArray rec(recordSize(nt), 0);
    QPointer<WDevNetChannel> w = build(nt, rec, 1, 0);
    // Carries out any deletion queued with deleteLater(). The window has to survive it, because
    // defaults() relies on deleting the pointer itself.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!w.isNull());
    QVERIFY(!w->isVisible());
    QVERIFY(!w->testAttribute(Qt::WA_DeleteOnClose));
    QVERIFY(rec != QByteArray(recordSize(nt), 0));
    delete w.data();
    QVERIFY(w.isNull());
}

void TestNetChannel::connectorSurvivesSave_data()
{
    saveRefusedThenFixed_data();
}

void TestNetChannel::connectorSurvivesSave()
{
    QFETCH(bool, nt);
    const int at = nt ? int(WDevNetNt::ConnectorOffset) : int(WDevNetLt::ConnectorOffset);
    QByteArray rec = defaults(nt, 2);
    // The window opens on 0. If Save wrote back the value present at opening, the 1 stored
    // meanwhile would be lost.
    setWord(rec, at, 0);
    Window win(nt, rec);
    // The connector window saves channel 2 on ACCESSORY meanwhile.
    setWord(rec, at, 1);
    win->Save();
    QCOMPARE(word(rec, at), 1);
}

// LT address page: typed texts -> bytes at the field, or refusal.
void TestNetChannel::ltAddress_data()
{
    QTest::addColumn<int>("field");       // offset of the edited address
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<QByteArray>("stored");
    QTest::newRow("1.2.3.4") << int(WDevNetLtAddr::LocalAddrOffset) << "1.2.3.4" << true
                             << QByteArray::fromHex("02010403");
    QTest::newRow("0.0.0.0") << int(WDevNetLtAddr::RemoteAddrOffset) << "0.0.0.0" << true
                             << QByteArray::fromHex("00000000");
    // 010 is read as 10, not as octal 8, so the low word is 0x0A01 and is stored as 01 0A.
    QTest::newRow("zero-padded groups are decimal")
        << int(WDevNetLtAddr::MaskOffset) << "192.168.010.001" << true << QByteArray::fromHex("a8c0010a");
    QTest::newRow("three groups") << int(WDevNetLtAddr::GatewayOffset) << "192.168.1" << false << QByteArray();
    QTest::newRow("empty group") << int(WDevNetLtAddr::RemoteAddrOffset) << "192..1.1" << false << QByteArray();
    QTest::newRow("group above 255") << int(WDevNetLtAddr::LocalAddrOffset) << "192.168.1.256" << false
                                     << QByteArray();
}

void TestNetChannel::ltAddress()
{
    QFETCH(int, field);
    QFETCH(QString, text);
    QFETCH(bool, accepted);
    QFETCH(QByteArray, stored);
    QByteArray rec(48, char(0x5A));
    setWord(rec, WDevNetLtAddr::LocalPortOffset, 0);   // loads and saves as 1025
    WDevNetLtAddr page(nullptr, 0);
    page.setCfg(bytes(rec));
    // Listed in record order: gateway at offset 0, mask at 4, local at 8, remote at 12. That is
    // why field / 4 picks the edit.
    QLineEdit *edits[] = {page.gateway, page.netMask, page.localAddr, page.remoteAddr};
    edits[field / 4]->setText(text);
    if (accepted)
        QCOMPARE(edits[field / 4]->text(), text);
    // Every other field valid: the other texts come from the record.
    QByteArray out(48, char(0x77));
    const QByteArray untouched = out;
    QCOMPARE(page.getCfg(bytes(out)), accepted);
    if (!accepted) {
        // The check precedes the first write, so even the valid fields are not stored when one is
        // refused.
        QCOMPARE(out, untouched);
        return;
    }
    QCOMPARE(out.mid(field, 4), stored);
    QCOMPARE(word(out, WDevNetLtAddr::LocalPortOffset), 1025);
    // Bytes 0..19 only; the rest as loaded.
    for (int off = 0; off < 20; off += 4)
        if (off != field && off != 16)
            QCOMPARE(out.mid(off, 4), rec.mid(off, 4));
    QCOMPARE(word(out, WDevNetLtAddr::RemotePortOffset), word(rec, WDevNetLtAddr::RemotePortOffset));
    QCOMPARE(out.mid(20), untouched.mid(20));
}

void TestNetChannel::ltDefaults()
{
    for (quint8 ch : {0, 3, 7}) {
        const QByteArray rec = defaults(false, ch);
        // Two fields depend on the channel: the remote host 192.168.1.(10 + ch) at byte 12 and the
        // local port 30010 + ch at byte 16. The high port byte can be fixed at 0x75 because even
        // channel 7 gives 30017 = 0x7541. The remote port stays 30010, stored as 3A 75.
        QCOMPARE(rec.mid(0, 20).toHex(' '),
                 QByteArray::fromHex("a8c00101" "ffff00ff" "a8c01401")
                         .append(char(0xA8)).append(char(0xC0)).append(char(10 + ch)).append(char(0x01))
                         .append(char((30010 + ch) & 0xFF)).append(char(0x75)).append(QByteArray::fromHex("3a75"))
                         .toHex(' '));
    }
    // Channel 3: own port 30013, remote host B + 3.
    const QByteArray ch3 = defaults(false, 3);
    QCOMPARE(word(ch3, WDevNetLtAddr::LocalPortOffset), 30013);
    QCOMPARE(addr(ch3, WDevNetLtAddr::RemoteAddrOffset), TDevNetDefaults::host(TDevNetDefaults::HostB + 3));
}

void TestNetChannel::defaultNetworkSetting()
{
    QSettings s(QStringLiteral("OOO ZAR VELT"), QStringLiteral("Zaviraru ZO-516R"));
    // Only the first three groups matter: the 99 is replaced by the host numbers of each field,
    // such as 20 and 10 + 1 = 11 for LT channel 1.
    s.setValue(QLatin1String(TDevNetDefaults::NetworkKey), QStringLiteral("10.7.7.99"));
    s.sync();
    const QByteArray lt = defaults(false, 1);
    const QByteArray nt = defaults(true, 1);
    QCOMPARE(addr(lt, WDevNetLtAddr::LocalAddrOffset), ip("10.7.7.20"));
    QCOMPARE(addr(lt, WDevNetLtAddr::RemoteAddrOffset), ip("10.7.7.11"));
    QCOMPARE(addr(nt, WDevNetNtAddr::LocalAddrOffset), ip("10.7.7.10"));
    QCOMPARE(addr(nt, WDevNetNtAddr::RemoteAddrOffset), ip("10.7.7.20"));
    QCOMPARE(addr(nt, WDevNetNtAddr::IpGatewayOffset), ip("10.7.7.1"));
    // A text that is no address: the built-in network.
    s.setValue(QLatin1String(TDevNetDefaults::NetworkKey), QStringLiteral("nowhere"));
    // Defaults built after this must follow the new text, so the setting cannot be read once and
    // kept.
    s.sync();
    QCOMPARE(addr(defaults(true, 1), WDevNetNtAddr::LocalAddrOffset), ip("192.168.1.10"));
}

// NT address page: every derived field by mode and protocol.
void TestNetChannel::ntDerived_data()
{
    QTest::addColumn<bool>("server");
    QTest::addColumn<bool>("rtp");
    QTest::newRow("server, LCP") << true << false;
    QTest::newRow("server, TCP RTP") << true << true;
    QTest::newRow("client, LCP") << false << false;
    QTest::newRow("client, TCP RTP") << false << true;
}

void TestNetChannel::ntDerived()
{
    QFETCH(bool, server);
    QFETCH(bool, rtp);
    QByteArray rec(166, char(0xEE));
    // Bit 4 starts clear for the server and set for the client, so it has to change in both cases,
    // while the other bits show whether they are preserved.
    setWord(rec, WDevNetNtAddr::LcpFlagsOffset, server ? 0x0003 : 0xFFFF);
    const QByteArray before = rec;
    WDevNetNtAddr page(nullptr, 0);
    // Index 0 is server and 1 is client, but the record stores 1 for server and 0 for client. For
    // the protocol, index and stored word agree.
    page.mode->setCurrentIndex(server ? 0 : 1);
    page.protocol->setCurrentIndex(rtp ? 1 : 0);
    page.localAddr->setText(QStringLiteral("10.0.0.5"));
    page.remoteAddr->setText(QStringLiteral("10.0.0.9"));
    page.netMask->setText(QStringLiteral("255.255.0.0"));
    page.gateway->setText(QStringLiteral("10.0.0.1"));
    page.xcmpPort->setValue(40000);
    page.remoteXcmpPort->setValue(40100);
    for (int s = 0; s < 5; ++s)
        page.rtpPorts[s]->setValue(41000 + s);
    QVERIFY(page.getCfg(bytes(rec)));

    // Collects the offsets covered by a check. Bytes outside it must stay unchanged, so a field
    // newly written by getCfg needs its own wordIs or addrIs call below.
    QList<int> written;
    // On a mismatch QCOMPARE returns from the lambda alone, so the remaining fields are still
    // looked at.
    auto wordIs = [&](int off, int v) {
        QCOMPARE(word(rec, off), v);
        written << off << off + 1;
    };
    auto addrIs = [&](int off, quint32 v) {
        QCOMPARE(addr(rec, off), v);
        written << off << off + 1 << off + 2 << off + 3;
    };
    const quint32 own = ip("10.0.0.5"), peer = ip("10.0.0.9");
    wordIs(WDevNetNtAddr::ProtocolOffset, rtp ? 1 : 0);
    wordIs(WDevNetNtAddr::ModeOffset, server ? 1 : 0);
    addrIs(WDevNetNtAddr::LocalAddrOffset, own);
    wordIs(WDevNetNtAddr::XcmpPortOffset, 40000);
    addrIs(WDevNetNtAddr::RemoteAddrOffset, peer);   // stored in server mode too
    wordIs(WDevNetNtAddr::RemoteXcmpPortOffset, 40100);
    for (int s = 0; s < 5; ++s)
        wordIs(WDevNetNtAddr::RtpPortsOffset + 2 * s, 41000 + s);
    // The one local address on the page is repeated in the IP, UDP, TCP and LCP blocks, and all
    // the copies have to agree.
    addrIs(WDevNetNtAddr::IpLocalAddrOffset, own);
    addrIs(WDevNetNtAddr::IpGatewayOffset, ip("10.0.0.1"));
    addrIs(WDevNetNtAddr::IpNetMaskOffset, ip("255.255.0.0"));
    addrIs(WDevNetNtAddr::UdpLocalAddrOffset, own);
    addrIs(WDevNetNtAddr::UdpRemoteAddrOffset, 0);
    for (int s = 0; s < 5; ++s) {
        // With TCP, RTP the UDP block lists the five RTP ports. With LCP it has the XCMP port
        // 40000 in the first place and zeros in the other four.
        wordIs(WDevNetNtAddr::UdpLocalPortsOffset + 2 * s, rtp ? 41000 + s : (s == 0 ? 40000 : 0));
        wordIs(WDevNetNtAddr::UdpRemotePortsOffset + 2 * s, 0);
    }
    addrIs(WDevNetNtAddr::TcpLocalAddrOffset, own);
    addrIs(WDevNetNtAddr::TcpRemoteAddrOffset, server ? 0 : peer);
    wordIs(WDevNetNtAddr::TcpLocalPortOffset, 40000);
    wordIs(WDevNetNtAddr::TcpRemotePortOffset, server ? 0 : 40100);
    wordIs(WDevNetNtAddr::TcpFlagsOffset, server ? 1 : 0);
    wordIs(WDevNetNtAddr::RtpFlagsOffset, server ? 1 : 0);
    addrIs(WDevNetNtAddr::LcpLocalAddrOffset, own);
    addrIs(WDevNetNtAddr::LcpRemoteAddrOffset, server ? 0 : peer);
    wordIs(WDevNetNtAddr::LcpLocalPortOffset, 40000);
    wordIs(WDevNetNtAddr::LcpRemotePortOffset, server ? 0 : 40100);
    // Bit 4 from the mode, the other bits kept.
    wordIs(WDevNetNtAddr::LcpFlagsOffset, server ? 0x0013 : 0xFFEF);
    // Names any changed byte that no check covers; the loop after it compares the uncovered bytes
    // with their old values.
    for (int off : diff(rec, before))
        QVERIFY2(written.contains(off), qPrintable(QStringLiteral("byte %1 written").arg(off)));
    for (int off = 0; off < 166; ++off)
        if (!written.contains(off))
            QCOMPARE(rec.at(off), before.at(off));
}

void TestNetChannel::ntLoadClamps()
{
    QByteArray rec = defaults(true, 0);
    // Mode and protocol know just 0 and 1, and port 80 lies below the lowest allowed value, so all
    // three have to be replaced on loading.
    setWord(rec, WDevNetNtAddr::ModeOffset, 2);
    setWord(rec, WDevNetNtAddr::ProtocolOffset, 5);
    setWord(rec, WDevNetNtAddr::XcmpPortOffset, 80);
    WDevNetNtAddr page(nullptr, 0);
    page.setCfg(bytes(rec));
    QCOMPARE(page.mode->currentText(), QStringLiteral("Сервер"));
    QCOMPARE(page.protocol->currentText(), QStringLiteral("K516:LCP"));
    QCOMPARE(page.xcmpPort->value(), 1025);
    // Saving stores the replacements, so loading and saving without an edit can change a record:
    // mode 2 becomes 1, protocol 5 becomes 0 and port 80 becomes 1025.
    QVERIFY(page.getCfg(bytes(rec)));
    QCOMPARE(word(rec, WDevNetNtAddr::ModeOffset), 1);
    QCOMPARE(word(rec, WDevNetNtAddr::ProtocolOffset), 0);
    QCOMPARE(word(rec, WDevNetNtAddr::XcmpPortOffset), 1025);
}

void TestNetChannel::ntEnabling()
{
    WDevNetNtAddr page(nullptr, 0);
    // The first and the last port stand for all five.
    auto rtpEnabled = [&] { return page.rtpPorts[0]->isEnabled() && page.rtpPorts[4]->isEnabled(); };
    auto remoteEnabled = [&] { return page.remoteAddr->isEnabled() && page.remoteXcmpPort->isEnabled(); };
    // Built: server, LCP.
    QVERIFY(!rtpEnabled());
    QVERIFY(!remoteEnabled());
    // The RTP ports depend on the protocol and the remote fields on the mode, so each is switched
    // separately.
    page.protocol->setCurrentIndex(1);
    QVERIFY(rtpEnabled());
    page.mode->setCurrentIndex(1);
    QVERIFY(remoteEnabled());
    // Loading a server/LCP record while the widgets still show client/TCP.
    QByteArray rec = defaults(true, 0);
    // Loading has to refresh the enabling along with the values; otherwise the fields enabled
    // above would stay so.
    page.setCfg(bytes(rec));
    QVERIFY(!rtpEnabled());
    QVERIFY(!remoteEnabled());
    // A stored mode of 0 is client, and protocol 1 is TCP, RTP, so this record enables both
    // groups.
    setWord(rec, WDevNetNtAddr::ModeOffset, 0);
    setWord(rec, WDevNetNtAddr::ProtocolOffset, 1);
    page.setCfg(bytes(rec));
    QVERIFY(rtpEnabled());
    QVERIFY(remoteEnabled());
    page.setDefault();
    QVERIFY(!rtpEnabled());
    QVERIFY(!remoteEnabled());
}

void TestNetChannel::ntRemoteCheckedInServerMode()
{
    TScriptedDialogs dialogs;
    QByteArray rec = defaults(true, 2);
    const QByteArray before = rec;
    Window win(true, rec);
    auto *page = qobject_cast<WDevNetNtAddr *>(win->page(0));
    // The remote edit is enabled in client mode only. Switching to client, typing and switching
    // back is how a user can leave a bad text in the disabled field.
    page->mode->setCurrentIndex(1);
    page->remoteAddr->setText(QStringLiteral("10.1"));
    page->mode->setCurrentIndex(0);
    QVERIFY(!page->remoteAddr->isEnabled());
    // The remote address is stored in server mode too, as ntDerived shows, so a bad text blocks
    // the save even while its edit is disabled.
    win->Save();
    QCOMPARE(dialogs.warnings(), QStringList{QStringLiteral("Недопустимое значение параметров")});
    QCOMPARE(rec, before);
    QVERIFY(!win.w.isNull());
}

QTEST_MAIN(TestNetChannel)
#include "tst_netchannel.moc"
