// Audio output, audio input and amplifier editors: defaults written at
// level 0, fill and store of the private copy, the texts of the controls.
#include <QCheckBox>
#include <QDial>
#include <QDoubleSpinBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTabWidget>
#include <QtTest>
#include <algorithm>
#include <cstring>
#include <memory>

#include "controller/registers/WAmp.h"
#include "controller/registers/WInput.h"
#include "controller/registers/WOutput.h"
#include "link/TDevFileHdr.h"
#include "link/TDevThread.h"
#include "link/TDevFifoBank.h"

namespace {

using Words = QVector<quint16>;

// A header of the edition: 1 NT, 0 LT, -1 none attached.
struct THeader
{
    // With -1 the header stays unattached, so the editors meet a header object with no bytes given
    // to it. Otherwise the bytes are zeroed before attach, so setDefault starts from a known
    // image; its argument is true for NT and false for LT.
    explicit THeader(int edition)
    {
        std::memset(bytes, 0, sizeof bytes);
        if (edition >= 0) {
            hdr.attach(bytes);
            hdr.setDefault(edition == 1);
        }
    }
    // Storage for hdr, kept in the same object so that both live equally long. An editor is given
    // the address of hdr, so the THeader must outlive the editor.
    quint8 bytes[28];
    TDevFileHdr hdr;
};

// A block of n words pre-filled with 0xAA bytes.
QByteArray filled(int words) { return QByteArray(2 * words, char(0xAA)); }

// Uses host byte order, as blockOf does, so a round trip through both gives the same words. The
// byte count must be even: the vector holds size / 2 words while the copy takes size bytes.
Words wordsOf(const QByteArray &b)
{
    Words w(b.size() / 2);
    std::memcpy(w.data(), b.constData(), size_t(b.size()));
    return w;
}

// The QByteArray constructor with a length makes a deep copy, so the block stays valid after w is
// gone and can be written to without touching the source words.
QByteArray blockOf(const Words &w)
{
    return QByteArray(reinterpret_cast<const char *>(w.constData()), 2 * w.size());
}

// Parses words separated by exactly one space: "5B00 5C96" gives 0x5B00 and 0x5C96. Conversion
// errors are not reported, so a typing slip or a doubled space in a test row turns into a word 0.
// The number of words also sets the size of the block built from the text.
Words hexWords(const char *text)
{
    Words w;
    for (const QByteArray &s : QByteArray(text).split(' '))
        w << quint16(s.toUInt(nullptr, 16));
    return w;
}

} // namespace

// Each test builds its own editors and checks either the words of the block after a store or the
// controls after a fill. A slot ending in _data supplies the rows of the slot named without it.
// The link is shared by the tests, and nothing here connects it to a controller.
class TestCodecEditors : public QObject
{
    Q_OBJECT

private slots:
    void levelZero_data();
    void levelZero();
    void levelZeroIsNotConnected();

    void outputFillStore_data();
    void outputFillStore();
    void outputForeignRegisters();
    void outputNtForm();
    void inputFillStore_data();
    void inputFillStore();
    void inputNtForm();
    void inputLtForm();
    void ampFillStore_data();
    void ampFillStore();

    void attenuationText_data();
    void attenuationText();
    void ampGainText();
    void inputTexts();
    void agcLevelSnaps_data();
    void agcLevelSnaps();
    void lineLevelSnaps();
    void enablingByMode();
    void endLabelsFollowDial_data();
    void endLabelsFollowDial();
    void dialDirections_data();
    void dialDirections();

private:
    // "output", "input" or "amp" at level 1 over block (NT, index 0).
    std::unique_ptr<QWidget> openEditor(const QString &editor, THeader &h, QByteArray &block)
    {
        // The editor gets a raw pointer into block, so the caller has to keep block alive, and its
        // size unchanged, while the editor exists.
        quint8 *b = reinterpret_cast<quint8 *>(block.data());
        if (editor == "output")
            return std::make_unique<WOutput>(&link, &h.hdr, b, 0, 1, false);
        if (editor == "input")
            return std::make_unique<WInput>(&link, &h.hdr, b, 0, 1, false);
        // WAmp takes neither header nor index. Every name other than "output" and "input" ends
        // here, so a misspelt editor name in a row opens the amplifier.
        return std::make_unique<WAmp>(&link, b, 1, false);
    }

    // Declared before link because link is built with its address. Members are destroyed in
    // reverse order, so link goes while the bank still exists.
    TDevFifoBank bank;
    TDevThread link{&bank};
};

// ---- Level 0 ----

void TestCodecEditors::levelZero_data()
{
    QTest::addColumn<QString>("editor");
    QTest::addColumn<int>("edition");
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("words");
    // One string per index 0 to 5. The high byte of a word is the register, the low byte its
    // value. In words 0 to 3 bit 7 connects a source and bits 6-0 hold its step: 0x5C96 is
    // register 0x5C, connected, step 0x16 = 22. Word 4 belongs to the output stage, with the gain
    // in bits 7-4.
    const char *nt[6] = {"5B00 5C96 5800 5916 5D09", "5400 5516 5100 5296 5609", "3F00 4000 3C00 3D00 4106",
                         "4600 4700 4300 4400 4805", "3180 3280 2E80 2F80 330D", "3800 3900 3500 3600 3A06"};
    // The LT edition swaps the registers inside each pair of sources: at index 0 word 0 is 0x5C
    // and word 1 is 0x5B, where NT has them the other way round. The connected source is word 0 at
    // step 0, not a source at step 22.
    const char *lt[6] = {"5C80 5B00 5900 5800 5D09", "5500 5400 5280 5100 5609", "4080 3F00 3D00 3C00 410D",
                         "4700 4600 4400 4300 4805", "3280 3180 2F80 2E80 330D", "3900 3800 3600 3500 3A06"};
    // The loop index serves as row name, as editor index and as table position, so the strings
    // must stay in index order.
    for (int i = 0; i < 6; ++i) {
        QTest::addRow("output NT %d", i) << "out" << 1 << i << nt[i];
        QTest::addRow("output LT %d", i) << "out" << 0 << i << lt[i];
    }
    // Without an attached header the expected words are the LT ones, so this row reuses lt[0].
    QTest::newRow("output, no header is LT") << "out" << -1 << 0 << lt[0];
    // Index 6 is the first one past the table. The editor must still write all five words: zeros
    // are expected, not the 0xAA pattern the block was filled with.
    QTest::newRow("output NT 6: zeros") << "out" << 1 << 6 << "0000 0000 0000 0000 0000";
    QTest::newRow("output LT 200: zeros") << "out" << 0 << 200 << "0000 0000 0000 0000 0000";
    QTest::newRow("input NT 0") << "in" << 1 << 0 << "1604 12FF 1000 1E80 1FAB 6988 6A88 2344 1D40";
    QTest::newRow("input NT 1") << "in" << 1 << 1 << "1304 11FF 0F00 1B80 1CAB 6788 6888 2244 1A40";
    QTest::newRow("input LT 0") << "in" << 0 << 0 << "167C 12F0 1000 1E80 1FAB 6988 6A88 2344 1D40";
    QTest::newRow("input LT 1") << "in" << 0 << 1 << "137C 110F 0F00 1B80 1CAB 6788 6888 2244 1A40";
    QTest::newRow("input, no header is LT") << "in" << -1 << 1 << "137C 110F 0F00 1B80 1CAB 6788 6888 2244 1A40";
    // Indices past 1 get 0 in the register byte but keep the low bytes of the defaults. Word 1
    // becomes 0x00FF, because neither nibble belongs to such an index.
    QTest::newRow("input LT 2: no registers") << "in" << 0 << 2 << "007C 00FF 0000 0080 00AB 0088 0088 0044 0040";
    QTest::newRow("input NT 9: no registers") << "in" << 1 << 9 << "0004 00FF 0000 0080 00AB 0088 0088 0044 0040";
    // The amplifier keeps its values in the high bytes: 0x2A = 42 is the gain code and 0xD6 the
    // modulation. The low bytes are 0.
    QTest::newRow("amplifier") << "amp" << 0 << 0 << "2A00 D600";
}

void TestCodecEditors::levelZero()
{
    QFETCH(QString, editor);
    QFETCH(int, edition);
    QFETCH(int, index);
    QFETCH(QString, words);
    THeader h(edition);
    const Words want = hexWords(words.toLatin1());
    // The block is as long as the expected text, so a row must list exactly as many words as its
    // editor writes. The 0xAA fill makes a word that was left unwritten show up as AAAA instead of
    // passing for a zero.
    QByteArray block = filled(want.size());
    auto *b = reinterpret_cast<quint8 *>(block.data());
    // Building at level 0 is the whole action: the defaults have to be in the block once the
    // constructor returns, and the object is deleted at once. The names here are "out" and "in",
    // not the longer ones openEditor expects.
    if (editor == QLatin1String("out"))
        delete new WOutput(&link, &h.hdr, b, quint8(index), 0, false);
    else if (editor == QLatin1String("in"))
        delete new WInput(&link, &h.hdr, b, quint8(index), 0, false);
    else
        delete new WAmp(&link, b, 0, false);
    QCOMPARE(wordsOf(block), want);
}

void TestCodecEditors::levelZeroIsNotConnected()
{
    // Closed inside its constructor, never shown, not deleted by its close,
    // and deaf to the link: a link report does not enable its test button.
    THeader h(1);
    QByteArray out = filled(WOutput::Words), in = filled(WInput::Words), amp = filled(WAmp::Words);
    auto *o = new WOutput(&link, &h.hdr, reinterpret_cast<quint8 *>(out.data()), 0, 0, false);
    auto *i = new WInput(&link, &h.hdr, reinterpret_cast<quint8 *>(in.data()), 0, 0, false);
    auto *a = new WAmp(&link, reinterpret_cast<quint8 *>(amp.data()), 0, false);
    const QList<QWidget *> built{o, i, a};
    // A QPointer turns null when its object is destroyed, which is how the loop below can tell a
    // deleted editor from a living one without dereferencing it.
    QList<QPointer<QWidget>> guards;
    for (QWidget *b : built)
        guards << b;
    emit link.conn(true);
    // Runs any deletion posted by deleteLater right now. Without this call a pending deletion
    // would still be waiting, and the guards would look intact.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    for (int k = 0; k < built.size(); ++k) {
        // This check has to come first: QVERIFY leaves the function on failure, so the raw
        // pointers in built are not used once an editor is gone.
        QVERIFY(!guards.at(k).isNull());
        QVERIFY(!built.at(k)->isVisible());
        QVERIFY(!built.at(k)->testAttribute(Qt::WA_DeleteOnClose));
        QVERIFY(!built.at(k)->findChild<QPushButton *>(QStringLiteral("bTest"))->isEnabled());
    }
    qDeleteAll(built);
}

// ---- Fill and store ----

void TestCodecEditors::outputFillStore_data()
{
    QTest::addColumn<int>("edition");
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("after");
    // LT block 2 saved unchanged: bit 2 of word 4 is not kept.
    QTest::newRow("LT 2 unchanged") << 0 << 2 << "4080 3F00 3D00 3C00 410D" << "4080 3F00 3D00 3C00 4109";
    // Step 124 shows as 118 and is stored so, with the routing bit.
    QTest::newRow("step beyond off") << 1 << 0 << "5B7C 5CFC 5800 5900 5D00" << "5B76 5CF6 5800 5900 5D00";
    // 0xF1 holds gain 15 in bits 7-4, limited to 9, and bit 0 in the low nibble, which is stored
    // as 9 for a stage that is on. The result is 0x99.
    QTest::newRow("gain beyond 9") << 1 << 0 << "5B00 5C00 5800 5900 5DF1" << "5B00 5C00 5800 5900 5D99";
    // 0x28 has bit 3 without bit 0, the row above bit 0 without bit 3. Both count as on, and Save
    // writes both bits: 0x28 becomes 0x29 with the gain 2 kept.
    QTest::newRow("on by either bit") << 1 << 0 << "5B00 5C00 5800 5900 5D28" << "5B00 5C00 5800 5900 5D29";
    QTest::newRow("NT 1 defaults") << 1 << 1 << "5400 5516 5100 5296 5609" << "5400 5516 5100 5296 5609";
}

void TestCodecEditors::outputFillStore()
{
    QFETCH(int, edition);
    QFETCH(int, index);
    QFETCH(QString, before);
    QFETCH(QString, after);
    THeader h(edition);
    QByteArray block = blockOf(hexWords(before.toLatin1()));
    auto *w = new WOutput(&link, &h.hdr, reinterpret_cast<quint8 *>(block.data()), quint8(index), 1, false);
    // The spy must exist before the click, since it records only signals emitted after its
    // construction. The arguments of reqClose are the window title and whether the block was
    // saved.
    QSignalSpy closes(w, &WOutput::reqClose);
    w->setWindowTitle(QStringLiteral("out"));
    w->frame.bSave->click();
    QCOMPARE(wordsOf(block), hexWords(after.toLatin1()));
    QCOMPARE(closes.count(), 1);
    QCOMPARE(closes.at(0).at(0).toString(), QStringLiteral("out"));
    QCOMPARE(closes.at(0).at(1).toBool(), true);
    // Save reports through reqClose and leaves the object alive, so the test deletes it itself.
    delete w;
}

void TestCodecEditors::outputForeignRegisters()
{
    // Another index's register numbers: shown as they are, replaced on
    // Save, untouched by Quit.
    THeader h(1);
    // These are the registers of NT index 1 under an editor for index 0. Save keeps the low bytes
    // and renews the high ones: 0x5480 becomes 0x5B80, 0x5516 becomes 0x5C16.
    const Words foreign = hexWords("5480 5516 5100 5296 5609");
    QByteArray block = blockOf(foreign);
    auto *w = new WOutput(&link, &h.hdr, reinterpret_cast<quint8 *>(block.data()), 0, 1, false);
    QSignalSpy closes(w, &WOutput::reqClose);
    QVERIFY(w->box[0]->isChecked());
    QCOMPARE(w->line[1]->text(), QStringLiteral("-11"));
    w->frame.bClose->click();
    QCOMPARE(wordsOf(block), foreign);
    QCOMPARE(closes.at(0).at(1).toBool(), false);
    // Save still works after the close button, because that button only reported the wish to
    // close; the private copy is intact and can be stored.
    w->Save();
    QCOMPARE(wordsOf(block), hexWords("5B80 5C16 5800 5996 5D09"));
    delete w;
}

void TestCodecEditors::outputNtForm()
{
    // NT output 0 as a new configuration leaves it.
    THeader h(1);
    QByteArray block = filled(WOutput::Words);
    // The level 0 editor puts the defaults into the block; the level 1 editor on the next line
    // then fills its controls from them. Swapping the two would show the 0xAA pattern.
    delete new WOutput(&link, &h.hdr, reinterpret_cast<quint8 *>(block.data()), 0, 0, false);
    WOutput w(&link, &h.hdr, reinterpret_cast<quint8 *>(block.data()), 0, 1, false);
    QCOMPARE(w.objectName(), QStringLiteral("OutputClass"));
    QCOMPARE(w.size(), QSize(400, 350));
    QCOMPARE(w.box[1]->title(), QStringLiteral("Микрофон 1"));
    // Word 1 is 0x5C96: bit 7 checks the box, and step 22 at half a decibel each reads -11.
    QVERIFY(w.box[1]->isChecked());
    QCOMPARE(w.line[1]->text(), QStringLiteral("-11"));
    // Word 3 is 0x5916, the same step without bit 7. The level stays visible although the source
    // is not connected, so switching it on later brings back a useful value.
    QVERIFY(!w.box[3]->isChecked());
    QCOMPARE(w.line[3]->text(), QStringLiteral("-11"));
    QVERIFY(!w.box[0]->isChecked());
    QCOMPARE(w.line[0]->text(), QStringLiteral("0"));
    QVERIFY(w.boxAmp->isChecked());
    QCOMPARE(w.spinAmp->value(), 0);
    // The attribute is set on an object that lives on the stack here, so this test must not call
    // close() on it: Qt would then delete it a second time.
    QVERIFY(w.testAttribute(Qt::WA_DeleteOnClose));
    // privateCopy points at the five words the window edits. They equal the block right after the
    // fill; the block itself changes on Save.
    QCOMPARE(Words(w.privateCopy(), w.privateCopy() + 5), hexWords("5B00 5C96 5800 5916 5D09"));
    // The spin box and the dial follow each other.
    w.spinAmp->setValue(7);
    QCOMPARE(w.dialAmp->value(), 7);
    w.dialAmp->setValue(3);
    QCOMPARE(w.spinAmp->value(), 3);
    // Reset restores the defaults in the window only.
    w.dial[1]->setValue(0);
    const QByteArray kept = block;
    w.frame.bReset->click();
    // 22 is the low part 0x16 of the default word 0x5C96, so Reset has replaced the 0 set just
    // before.
    QCOMPARE(w.dial[1]->value(), 22);
    QCOMPARE(block, kept);
}

void TestCodecEditors::inputFillStore_data()
{
    QTest::addColumn<int>("edition");
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("after");
    const char *ntDefaults = "1604 12FF 1000 1E80 1FAB 6988 6A88 2344 1D40";
    QTest::newRow("NT 0 unchanged") << 1 << 0 << ntDefaults << ntDefaults;
    // Level 9 of line 1: dial at 8, stored as 0x44.
    QTest::newRow("line 1 level 9") << 1 << 0 << "164C 12FF 1000 1E80 1FAB 6988 6A88 2344 1D40"
                                    << "1644 12FF 1000 1E80 1FAB 6988 6A88 2344 1D40";
    QTest::newRow("port 0 line 2 off") << 1 << 0 << "1604 123F 1000 1E80 1FAB 6988 6A88 2344 1D40"
                                       << "1604 12FF 1000 1E80 1FAB 6988 6A88 2344 1D40";
    // The limit sits in bits 7-1 in steps of 0.5: 0xFE holds 127, which is cut to 119, the dial's
    // end at 59.5. Shifted back, 119 gives 0xEE.
    QTest::newRow("max gain 0xFE") << 1 << 0 << "1604 12FF 1000 1EFE 1FAB 6988 6A88 2344 1D40"
                                   << "1604 12FF 1000 1EEE 1FAB 6988 6A88 2344 1D40";
    QTest::newRow("LT 1 unchanged") << 0 << 1 << "137C 110F 0F00 1B80 1CAB 6788 6888 2244 1A40"
                                    << "137C 110F 0F00 1B80 1CAB 6788 6888 2244 1A40";
    // Bits no control shows are dropped, the fixed bits set.
    QTest::newRow("hidden bits") << 0 << 1 << "0083 0053 0080 0001 0000 0063 0003 0000 008F"
                                 << "1304 115F 0F80 1B00 1C00 6780 6880 2200 1A80";
    // Another index has no line 2 nibble: shown and stored as not connected.
    QTest::newRow("index 2: line 2 off") << 0 << 2 << "007C 00F0 0000 0080 00AB 0088 0088 0044 0040"
                                         << "007C 00FF 0000 0080 00AB 0088 0088 0044 0040";
}

void TestCodecEditors::inputFillStore()
{
    QFETCH(int, edition);
    QFETCH(int, index);
    QFETCH(QString, before);
    QFETCH(QString, after);
    THeader h(edition);
    QByteArray block = blockOf(hexWords(before.toLatin1()));
    auto *w = new WInput(&link, &h.hdr, reinterpret_cast<quint8 *>(block.data()), quint8(index), 1, false);
    w->frame.bSave->click();
    QCOMPARE(wordsOf(block), hexWords(after.toLatin1()));
    delete w;
}

void TestCodecEditors::inputNtForm()
{
    THeader h(1);
    QByteArray block = filled(WInput::Words);
    delete new WInput(&link, &h.hdr, reinterpret_cast<quint8 *>(block.data()), 0, 0, false);
    WInput w(&link, &h.hdr, reinterpret_cast<quint8 *>(block.data()), 0, 1, false);
    QCOMPARE(w.objectName(), QStringLiteral("InputClass"));
    QCOMPARE(w.boxLines->title(), QStringLiteral("Вход приемника"));
    QCOMPARE(w.tabs->currentWidget(), w.tabIn);
    QCOMPARE(w.tabs->tabText(0), QStringLiteral("Вход"));
    QCOMPARE(w.tabs->tabText(1), QStringLiteral("АРУ"));
    QVERIFY(w.boxL1->isEnabled());
    QVERIFY(w.boxL1->isChecked());
    // Level 0 in word 0, which reads 0x1604: bits 6-3 are clear and bit 2 is a fixed bit.
    QCOMPARE(w.spinLine1->value(), 0.0);
    QVERIFY(!w.boxL2->isChecked());
    // The nibble F of a line that is off lies past the dial's last position 8. The spin box shows
    // that end: 8 steps of -1.5 are -12.
    QCOMPARE(w.spinLine2->value(), -12.0);
    QVERIFY(w.boxAmp->isChecked());
    QVERIFY(w.radioPga->isChecked());
    QCOMPARE(w.spinGain->value(), 0.0);
    // Word 3 is 0x1E80: bits 7-1 hold 64, and 64 half steps are 32.
    QCOMPARE(w.spinAgcGain->value(), 32.0);
    QCOMPARE(w.spinAgcLvl->value(), -14.0);
    QCOMPARE(w.lineDecay->text(), QStringLiteral("200"));
    QCOMPARE(w.lineAttack->text(), QStringLiteral("28"));
    // Word 7 carries both detection times: 0x44 has 8 in bits 7-3, shown as 64, and 4 in bits 2-0,
    // shown as 4.
    QCOMPARE(w.lineDetNoise->text(), QStringLiteral("64"));
    QCOMPARE(w.lineDetSignal->text(), QStringLiteral("4"));
    // Word 4 is 0x1FAB, low byte 1010 1011: bits 7-6 = 2 select the noise gate button, bits 5-1 =
    // 21 give -28 - 2 * 21 = -70, and bit 0 checks the clip box.
    QCOMPARE(w.lineNoiseLvl->text(), QStringLiteral("-70"));
    QVERIFY(w.radioNoiseGate[2]->isChecked());
    QVERIFY(w.checkClip->isChecked());
    // Tab 1 holds the AGC settings and is closed to the user while the fixed gain is selected.
    QVERIFY(!w.tabs->isTabEnabled(1));
}

void TestCodecEditors::inputLtForm()
{
    THeader h(0);
    QByteArray block = filled(WInput::Words);
    delete new WInput(&link, &h.hdr, reinterpret_cast<quint8 *>(block.data()), 1, 0, false);
    WInput w(&link, &h.hdr, reinterpret_cast<quint8 *>(block.data()), 1, 1, false);
    QCOMPARE(w.boxLines->title(), QStringLiteral("Вход микрофона"));
    QVERIFY(!w.boxL1->isChecked());
    QVERIFY(!w.boxL1->isEnabled());
    QVERIFY(w.boxL2->isChecked());
    QCOMPARE(w.spinLine2->value(), 0.0);
}

void TestCodecEditors::ampFillStore_data()
{
    QTest::addColumn<QString>("before");
    QTest::addColumn<int>("dial");
    QTest::addColumn<QString>("gain");
    QTest::addColumn<bool>("pwm");
    QTest::addColumn<QString>("saved");
    QTest::newRow("defaults") << "2A00 D600" << 42 << "15" << false << "2A00 D600";
    // The gain code 0xFF is limited to 63 = 0x3F and the low byte 0x12 is dropped. 0xD5 selects
    // PWM and survives the round trip.
    QTest::newRow("code beyond 63") << "FF12 D500" << 63 << "29.5" << true << "3F00 D500";
    // A modulation byte of 0 is neither 0xD5 nor 0xD6. The window shows FLM for it, and Save then
    // writes 0xD6.
    QTest::newRow("unknown modulation") << "0000 0000" << 0 << "-141.5" << false << "0000 D600";
}

void TestCodecEditors::ampFillStore()
{
    QFETCH(QString, before);
    QFETCH(int, dial);
    QFETCH(QString, gain);
    QFETCH(bool, pwm);
    QFETCH(QString, saved);
    QByteArray block = blockOf(hexWords(before.toLatin1()));
    // The copy must be taken before data() is called below. QByteArray shares its buffer until
    // then, and data() detaches block, so original keeps its own bytes to compare with.
    const QByteArray original = block;
    auto *w = new WAmp(&link, reinterpret_cast<quint8 *>(block.data()), 1, false);
    QCOMPARE(w->objectName(), QStringLiteral("AmpClass"));
    QCOMPARE(w->dialGain->value(), dial);
    QCOMPARE(w->lineGain->text(), gain);
    QCOMPARE(w->radioPWM->isChecked(), pwm);
    QCOMPARE(w->radioFLM->isChecked(), !pwm);
    // Quit keeps the block as it was, also an unknown modulation byte.
    w->Quit();
    QCOMPARE(block, original);
    w->Save();
    QCOMPARE(wordsOf(block), hexWords(saved.toLatin1()));
    delete w;
}

// ---- Texts and coupling ----

void TestCodecEditors::attenuationText_data()
{
    QTest::addColumn<int>("step");
    QTest::addColumn<QString>("text");
    // The rows stand on both sides of each change in the formula. Up to 37 the value is step / 2;
    // from 38 it is 0.1 lower (38 gives -19.1), from 72 it is 0.2 lower (-36.2) and from 99 it is
    // 0.3 lower (-49.8).
    QTest::newRow("0") << 0 << "0";
    QTest::newRow("22") << 22 << "-11";
    QTest::newRow("37") << 37 << "-18.5";
    QTest::newRow("38") << 38 << "-19.1";
    QTest::newRow("71") << 71 << "-35.6";
    QTest::newRow("72") << 72 << "-36.2";
    QTest::newRow("98") << 98 << "-49.2";
    QTest::newRow("99") << 99 << "-49.8";
    QTest::newRow("103") << 103 << "-51.8";
    // From 104 on the values follow no even step, so each of the 14 steps up to 117 is listed.
    // Entry 0 belongs to step 104.
    const char *tail[14] = {"-52.2", "-52.7", "-53.7", "-54.2", "-55.3", "-56.7", "-58.3",
                            "-60.2", "-62.7", "-64.3", "-66.2", "-68.7", "-72.2", "-78.3"};
    for (int v = 104; v <= 117; ++v)
        QTest::addRow("%d", v) << v << tail[v - 104];
    // Every step from 118 up to the 7-bit limit 127 means off; the two rows check the ends of that
    // range.
    QTest::newRow("118") << 118 << "Откл.";
    QTest::newRow("127") << 127 << "Откл.";
}

void TestCodecEditors::attenuationText()
{
    QFETCH(int, step);
    QFETCH(QString, text);
    QCOMPARE(WOutput::attText(step), text);
}

void TestCodecEditors::ampGainText()
{
    QCOMPARE(WAmp::gainText(0), QStringLiteral("-141.5"));
    QCOMPARE(WAmp::gainText(22), QStringLiteral("-16"));
    QCOMPARE(WAmp::gainText(42), QStringLiteral("15"));
    QCOMPARE(WAmp::gainText(63), QStringLiteral("29.5"));
    // A code past 63 gives the text of the last step instead of reading beyond the scale.
    QCOMPARE(WAmp::gainText(64), QStringLiteral("29.5"));
}

void TestCodecEditors::inputTexts()
{
    const QStringList attack{"7", "14", "28", "56", "112", "224", "448", "896"};
    // The times double from 50 up to 3200, but the last one is 4000, not 6400.
    const QStringList decay{"50", "100", "200", "400", "800", "1600", "3200", "4000"};
    const QStringList delay{"0", "0.5", "1", "2", "4", "8", "16", "32"};
    for (int v = 0; v < 8; ++v) {
        QCOMPARE(WInput::attackText(v), attack.at(v));
        QCOMPARE(WInput::decayText(v), decay.at(v));
        QCOMPARE(WInput::signalDetText(v), delay.at(v));
        QCOMPARE(WInput::noiseDetText(v), delay.at(v));
    }
    // The noise time has five bits and so runs on to 31, while the signal time ends at 7. Both
    // share the first eight texts.
    QCOMPARE(WInput::noiseDetText(8), QStringLiteral("64"));
    QCOMPARE(WInput::noiseDetText(31), QStringLiteral("1536"));
    QCOMPARE(WInput::noiseLvlText(0), QStringLiteral("Откл."));
    // From 1 to 31 the threshold falls by 2 per step, from -30 to -90; 0 is the separate off
    // position.
    QCOMPARE(WInput::noiseLvlText(1), QStringLiteral("-30"));
    QCOMPARE(WInput::noiseLvlText(31), QStringLiteral("-90"));
    // The noise threshold dial at 0: "Откл." and bits 5-1 of word 4 clear.
    THeader h(1);
    QByteArray block = filled(WInput::Words);
    delete new WInput(&link, &h.hdr, reinterpret_cast<quint8 *>(block.data()), 0, 0, false);
    WInput w(&link, &h.hdr, reinterpret_cast<quint8 *>(block.data()), 0, 1, false);
    w.dialNoiseLvl->setValue(0);
    QCOMPARE(w.lineNoiseLvl->text(), QStringLiteral("Откл."));
    w.Save();
    // The default low byte 0xAB loses bits 5-1 and keeps the gate choice in bits 7-6 and the clip
    // bit 0, which leaves 0x81.
    QCOMPARE(wordsOf(block).at(4), quint16(0x1F81));
}

void TestCodecEditors::agcLevelSnaps_data()
{
    QTest::addColumn<double>("typed");
    QTest::addColumn<double>("value");
    QTest::addColumn<double>("step");
    QTest::addColumn<int>("dial");
    // A typed level moves to an entry of an uneven table, and not always to the nearest: -21 goes
    // to -24 although -20 is closer. The third column is the single step left on the spin box
    // after the move, such as 2.5 at -5.5, the distance to -8.
    QTest::newRow("-7") << -7.0 << -8.0 << 2.0 << 1;
    QTest::newRow("-6") << -6.0 << -5.5 << 2.5 << 0;
    QTest::newRow("-21") << -21.0 << -24.0 << 4.0 << 7;
    QTest::newRow("-17") << -17.0 << -17.0 << 3.0 << 5;
    QTest::newRow("-12.5") << -12.5 << -14.0 << 2.0 << 4;
}

void TestCodecEditors::agcLevelSnaps()
{
    QFETCH(double, typed);
    QFETCH(double, value);
    QFETCH(double, step);
    QFETCH(int, dial);
    THeader h(1);
    // No defaults are needed here. The fill leaves 0xAA in word 8, whose bits 6-4 put the dial at
    // 2, so the expected positions 0, 1, 4, 5 and 7 are all real changes.
    QByteArray block = filled(WInput::Words);
    WInput w(&link, &h.hdr, reinterpret_cast<quint8 *>(block.data()), 0, 1, false);
    w.spinAgcLvl->setValue(typed);
    QCOMPARE(w.spinAgcLvl->value(), value);
    QCOMPARE(w.spinAgcLvl->singleStep(), step);
    QCOMPARE(w.dialAgcLvl->value(), dial);
}

void TestCodecEditors::lineLevelSnaps()
{
    // A typed level snaps toward 0 to what the dial holds; the arrows of the
    // AGC level walk the table.
    THeader h(1);
    QByteArray block = filled(WInput::Words);
    WInput w(&link, &h.hdr, reinterpret_cast<quint8 *>(block.data()), 0, 1, false);
    w.spinLine1->setValue(-5);
    // The dial moves 1.5 per step: -5 / -1.5 is 3.33, cut to 3, and the spin box is set back to 3
    // * -1.5 = -4.5.
    QCOMPARE(w.dialLine1->value(), 3);
    QCOMPARE(w.spinLine1->value(), -4.5);
    w.spinGain->setValue(10.5);
    QCOMPARE(w.dialGain->value(), 21);
    w.dialAgcLvl->setValue(0);
    QCOMPARE(w.spinAgcLvl->value(), -5.5);
    w.spinAgcLvl->stepDown();
    QCOMPARE(w.spinAgcLvl->value(), -8.0);
    // A plain step of 2 up from -8 would give -6, which the table does not hold. The expected
    // result is its entry -5.5.
    w.spinAgcLvl->stepUp();
    QCOMPARE(w.spinAgcLvl->value(), -5.5);
    w.dialAgcLvl->setValue(6);
    w.spinAgcLvl->stepDown();
    QCOMPARE(w.spinAgcLvl->value(), -24.0);
    w.spinAgcLvl->stepUp();
    QCOMPARE(w.spinAgcLvl->value(), -20.0);
}

void TestCodecEditors::enablingByMode()
{
    THeader h(1);
    QByteArray block = filled(WInput::Words);
    delete new WInput(&link, &h.hdr, reinterpret_cast<quint8 *>(block.data()), 0, 0, false);
    WInput w(&link, &h.hdr, reinterpret_cast<quint8 *>(block.data()), 0, 1, false);
    // One digit per control in a fixed order: fixed gain, clip box, AGC level, AGC maximum gain,
    // AGC tab. A single string lets a failed comparison show all five at once.
    auto state = [&w] {
        return QString("%1%2%3%4%5")
            .arg(int(w.boxGain->isEnabled()))
            .arg(int(w.checkClip->isEnabled()))
            .arg(int(w.boxAgcLvl->isEnabled()))
            .arg(int(w.boxAgcGain->isEnabled()))
            .arg(int(w.tabs->isTabEnabled(1)));
    };
    QCOMPARE(state(), QStringLiteral("10000"));   // fixed gain
    w.radioAgc->setChecked(true);
    QCOMPARE(state(), QStringLiteral("01111"));
    w.boxAmp->setChecked(false);                  // amplifier off: nothing
    // Switching the amplifier off overrides the mode without forgetting it, which the next step
    // proves: switching it on again restores the AGC state.
    QCOMPARE(state(), QStringLiteral("00000"));
    w.boxAmp->setChecked(true);                   // back in AGC mode
    QCOMPARE(state(), QStringLiteral("01111"));
    w.radioPga->setChecked(true);
    QCOMPARE(state(), QStringLiteral("10000"));
    // Filled with AGC on and the amplifier off: still nothing to set.
    QByteArray off = blockOf(hexWords("1604 12FF 1080 1E80 1FAB 6988 6A88 2344 1DC0"));
    // Bit 7 of word 2 (0x1080) switches the amplifier off and bit 7 of word 8 (0x1DC0) the AGC on.
    // The enabling must follow from the fill too, since no control is clicked here.
    WInput w2(&link, &h.hdr, reinterpret_cast<quint8 *>(off.data()), 0, 1, false);
    QVERIFY(!w2.boxAmp->isChecked());
    QVERIFY(w2.radioAgc->isChecked());
    QVERIFY(!w2.boxGain->isEnabled());
    QVERIFY(!w2.tabs->isTabEnabled(1));
}

void TestCodecEditors::endLabelsFollowDial_data()
{
    // The end labels beside a dial, left to right, as the dial draws its
    // ends (an inverted dial has its minimum on the right).
    QTest::addColumn<QString>("editor");
    QTest::addColumn<QString>("group");
    QTest::addColumn<QString>("left");
    QTest::addColumn<QString>("right");
    QTest::newRow("output source") << "output" << "box1" << "Откл." << "0";
    QTest::newRow("output source 3") << "output" << "box3" << "Откл." << "0";
    QTest::newRow("output stage") << "output" << "boxAmp" << "0" << "9";
    QTest::newRow("input line 1") << "input" << "boxL1" << "-12" << "0";
    QTest::newRow("input gain") << "input" << "boxGain" << "0" << "59,5";
    QTest::newRow("input agc level") << "input" << "boxAgcLvl" << "-24" << "-5,5";
    // The dial position 31 (-90) is drawn on the left and position 0, which is off, on the right.
    QTest::newRow("input noise level") << "input" << "boxNoiseLvl" << "-90" << "Откл.";
    // The end label names position 0 as off, while gainText(0) gives "-141.5". The labels are also
    // written with a decimal comma, the line texts with a point.
    QTest::newRow("amp gain") << "amp" << "boxGain" << "Откл." << "29,5";
}

void TestCodecEditors::endLabelsFollowDial()
{
    QFETCH(QString, editor);
    QFETCH(QString, group);
    QFETCH(QString, left);
    QFETCH(QString, right);
    THeader h(1);
    // The nine words of the input editor are the longest block of the three, so the same size
    // serves whichever editor the row opens.
    QByteArray block = filled(WInput::Words);
    std::unique_ptr<QWidget> w = openEditor(editor, h, block);
    // The labels get their final x positions when the layout is applied; before the window is
    // shown and its events are handled, sorting by x() would prove nothing.
    w->show();
    QCoreApplication::processEvents();
    auto *box = w->findChild<QGroupBox *>(group);
    QVERIFY(box);
    auto *dial = box->findChild<QDial *>();
    QVERIFY(dial);
    QList<QLabel *> labels = box->findChildren<QLabel *>();
    QCOMPARE(labels.size(), 3);   // the two ends and the unit
    std::sort(labels.begin(), labels.end(), [](QLabel *a, QLabel *c) { return a->x() < c->x(); });
    QCOMPARE(labels.first()->text(), left);
    QCOMPARE(labels.last()->text(), right);
}

void TestCodecEditors::dialDirections_data()
{
    // Drawn inverted, and whether keys and wheel are inverted as well.
    QTest::addColumn<QString>("editor");
    QTest::addColumn<QString>("dial");
    QTest::addColumn<bool>("appearance");
    QTest::addColumn<bool>("controls");
    // The output sources are the only dials with both flags set: their step counts attenuation, so
    // keys and wheel are turned round together with the drawing.
    for (const char *d : {"dial1", "dial2", "dial3", "dial4"})
        QTest::newRow(d) << "output" << d << true << true;
    QTest::newRow("dialAmp") << "output" << "dialAmp" << false << false;
    for (const char *d : {"dialLine1", "dialLine2", "dialAgcLvl", "dialNoiseLvl"})
        QTest::newRow(d) << "input" << d << true << false;
    for (const char *d : {"dialGain", "dialAgcGain", "dialDecay", "dialAttack", "dialDetNoise", "dialDetSignal"})
        QTest::newRow(d) << "input" << d << false << false;
    // The row name carries "amp" because the input rows already contain a "dialGain".
    QTest::newRow("amp dialGain") << "amp" << "dialGain" << false << false;
}

void TestCodecEditors::dialDirections()
{
    QFETCH(QString, editor);
    QFETCH(QString, dial);
    QFETCH(bool, appearance);
    QFETCH(bool, controls);
    THeader h(1);
    QByteArray block = filled(WInput::Words);
    std::unique_ptr<QWidget> w = openEditor(editor, h, block);
    auto *d = w->findChild<QDial *>(dial);
    QVERIFY(d);
    QCOMPARE(d->invertedAppearance(), appearance);
    QCOMPARE(d->invertedControls(), controls);
}

// The widgets need a QApplication, which QTEST_MAIN creates. The .moc include after it is required
// because the Q_OBJECT class is defined in a .cpp file.
QTEST_MAIN(TestCodecEditors)
#include "tst_codeceditors.moc"
