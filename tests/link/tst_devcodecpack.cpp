// Live register test packing: exactly the byte count given reaches the
// controller, an odd count ending with the high byte of the last word.
#include <QtTest>
#include <memory>

#include "support/TLinkRig.h"

using P = TSimController::Personality;

// Each row sends one codec test command and checks it twice: as the bytes the controller received
// and as the text line the link reports for it.
class TestDevCodecPack : public QObject
{
    Q_OBJECT

private slots:
    void packs_data();
    void packs();
};

void TestDevCodecPack::packs_data()
{
    QTest::addColumn<int>("bytes");
    QTest::addColumn<QByteArray>("sent");
    QTest::addColumn<QString>("line");
    QTest::newRow("none") << 0 << QByteArray() << "";
    // The word 0x1A05 goes out high byte first, so a count of 1 sends 1A and drops 05.
    QTest::newRow("one byte") << 1 << QByteArray::fromHex("1A") << "0x1A; ";
    QTest::newRow("one word") << 2 << QByteArray::fromHex("1A05") << "0x1A; 0x5; ";
    QTest::newRow("three bytes") << 3 << QByteArray::fromHex("1A052B") << "0x1A; 0x5; 0x2B; ";
    QTest::newRow("two words") << 4 << QByteArray::fromHex("1A052B06") << "0x1A; 0x5; 0x2B; 0x6; ";
}

void TestDevCodecPack::packs()
{
    QFETCH(int, bytes);
    QFETCH(QByteArray, sent);
    QFETCH(QString, line);
    TLinkRig rig(P::Nt);
    QVERIFY(rig.connect());
    // Mode and connection come before the log is cleared, so the log holds just the test command.
    rig.link.setMode(10);
    rig.ctl.clearLog();
    rig.probe.events.clear();
    // Exactly the words the count covers, on the heap for the sanitizer.
    const QList<quint16> values{0x1A05, 0x2B06};
    // Rounds up to whole words: 0 gives 0, 1 and 2 give 1, 3 gives 2.
    const int count = (bytes + 1) / 2;
    // At least one word is allocated, but a count of 0 passes a null pointer instead.
    std::unique_ptr<quint16[]> words(new quint16[size_t(qMax(count, 1))]);
    for (int i = 0; i < count; ++i)
        words[size_t(i)] = values[i];
    rig.link.testCodec(0, 0, count ? words.get() : nullptr, quint16(bytes));
    QVERIFY(rig.probe.waitIdle());

    const QList<TSimCommand> cmds = rig.ctl.commands();
    QCOMPARE(cmds.size(), 1);
    QCOMPARE(cmds[0].Id, quint16(12));
    // The length field carries bytes, not words, and stays odd for an odd count.
    QCOMPARE(cmds[0].WdS, quint16(bytes));
    QCOMPARE(cmds[0].data.toHex(), sent.toHex());
    QCOMPARE(rig.probe.lines(),
             QStringList{QStringLiteral("Pkt.Id=0xC   Pkt.Op=0x0   Pkt.Ch=0x0   Pkt.WdS=0x%1   Pkt.RdS=0x0   Pkt.Data=")
                             .arg(bytes) + line});
}

QTEST_MAIN(TestDevCodecPack)
#include "tst_devcodecpack.moc"
