// Recorder, decoder and encoder settings windows, on records of an image.
#include <QtTest>

#include <QCheckBox>
#include <QComboBox>
#include <QDial>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTimer>
#include <array>
#include <cstring>

#include "app/TK526.h"
#include "controller/ports/WDevDecoder.h"
#include "controller/ports/WDevLtEncoder.h"
#include "controller/ports/WDevLtRecoder.h"
#include "controller/ports/WDevNtEncoder.h"
#include "controller/ports/WDevNtEncoderBack.h"
#include "controller/ports/WDevNtRecoder.h"
#include "controller/ports/WDevRecoderAud.h"
#include "controller/ports/WDevRecoderCtrl.h"
#include "link/TDevFile.h"
#include "link/TDevFileHdr.h"
#include "link/TDevThread.h"
#include "tests/ports/TRadioPortFixture.h"
#include "tests/support/TMainWindowFixture.h"

namespace {
// Returns a copy, since this QByteArray constructor copies its input. A result taken before a save
// therefore still holds the old contents afterwards.
QByteArray bytes(const quint8 *p, int n)
{
    return QByteArray(reinterpret_cast<const char *>(p), n);
}

// Lays the words out low byte first, the order word() in the fixture reads, so words({0x00FB, 1})
// gives the bytes FB 00 01 00.
QByteArray words(std::initializer_list<quint16> w)
{
    QByteArray out;
    for (quint16 v : w) {
        out.append(char(v & 0xFF));
        out.append(char(v >> 8));
    }
    return out;
}

// Overwrites b.size() bytes from p and leaves what follows alone. No length is checked, so p must
// have that much room left in the image.
void load(quint8 *p, const QByteArray &b)
{
    std::memcpy(p, b.constData(), size_t(b.size()));
}

// The recorder blocks in an image: control block at 706, output record 4.
struct Recoder
{
    // The control block starts at 706 in both layouts, while the output words start at 686 for NT
    // and at 682 for LT. The window gets pointers into the image itself, so img must outlive this
    // object.
    Recoder(Image &img, bool nt, quint8 level = 1)
        : block1(img.data() + 706), block2(img.data() + (nt ? 686 : 682))
    {
        if (nt)
            w = new WDevNtRecoder(nullptr, block1, block2, level);
        else
            w = new WDevLtRecoder(nullptr, block1, block2, level);
        // The QPointer turns null if the window is destroyed first, and the destructor then
        // deletes a null pointer, which does nothing. The raw pointer w gives no such sign, so use
        // it only while the window is known to exist.
        guard = w;
    }
    ~Recoder() { delete guard.data(); }
    // These downcasts are unchecked and hold only as long as the window builds its two pages from
    // these classes.
    WDevRecoderCtrl *ctrl() const { return static_cast<WDevRecoderCtrl *>(w->ctrlPage()); }
    WDevRecoderAud *aud() const { return static_cast<WDevRecoderAud *>(w->audPage()); }

    quint8 *block1;
    quint8 *block2;
    WDevRecoderWin *w;
    QPointer<WDevRecoderWin> guard;
};

// The values also serve in the kind column of labelsFit_data, where -1 stands for a decoder, so
// they must stay non-negative.
enum EncoderKind { LtEncoder, NtEncoder, NtBack };

// Hands back a parentless window that the caller must delete. The fourth argument is 1 for the
// back encoder and 0 for the other two, whichever record rec points at.
WDevEncoder *encoder(EncoderKind k, TDevThread *thr, quint8 *rec, int level)
{
    switch (k) {
    case LtEncoder: return new WDevLtEncoder(nullptr, thr, rec, 0, level);
    case NtEncoder: return new WDevNtEncoder(nullptr, thr, rec, 0, level);
    default: return new WDevNtEncoderBack(nullptr, thr, rec, 1, level);
    }
}

// Picks a combo entry by its data, as the operator's choice (activated).
void activate(QComboBox *c, uint data)
{
    // setCurrentIndex alone does not emit activated, which Qt reserves for a user's choice, so the
    // signal is emitted by hand below. Data that is not in the list gives index -1, which clears
    // the selection.
    const int i = c->findData(data);
    c->setCurrentIndex(i);
    emit c->activated(i);
}
} // namespace

// The window tests mostly build a parentless window over a local Image, click a button and read
// the record back. testButtonFollowsLink and openFromMainWindow need the real main window from
// TMainWindowFixture instead. Qt Test runs the private slots in declaration order and calls a
// _data slot before the test it feeds.
class TestCodecs : public QObject, public TMainWindowFixture
{
    Q_OBJECT
private slots:
    void initTestCase() { setUpCase(); }
    void cleanupTestCase() { tearDownCase(); }

    void txtDb_data();
    void txtDb();
    void levelZeroDefaults();
    void recoderSourceWordOrder_data();
    void recoderSourceWordOrder();
    void recoderLimitsOnLoad();
    void recoderRewritesForm_data();
    void recoderRewritesForm();
    void recoderSaveQuitReset();
    void recoderAmplifierFollows();
    void recoderUnitsBesideValues();
    void decoderLoad_data();
    void decoderLoad();
    void decoderModes();
    void decoderResetAndTrial();
    void encoderCaps();
    void encoderDurationKeptOrLowered();
    void encoderOpenLowersStoredDuration();
    void encoderGainsAndVoice();
    void encoderRateOutsideTable_data();
    void encoderRateOutsideTable();
    void encoderLevels_data();
    void encoderLevels();
    void encoderResetQuit();
    void testButtonFollowsLink();
    void labelsFit_data();
    void labelsFit();
    void openFromMainWindow_data();
    void openFromMainWindow();
};

// The scale is not linear, so the rows sit on both sides of its bends. Up to 37 the expected step
// is half a decibel (37 gives -18.5), but 38 gives -19.1 where a straight line would give -19.0.
// The step 118 follows the quietest level, 117, and reads as off.
void TestCodecs::txtDb_data()
{
    QTest::addColumn<int>("v");
    QTest::addColumn<QString>("text");
    const QList<QPair<int, const char *>> rows{{0, "0"},       {1, "-0.5"},   {37, "-18.5"}, {38, "-19.1"},
                                               {71, "-35.6"},  {72, "-36.2"}, {98, "-49.2"}, {99, "-49.8"},
                                               {103, "-51.8"}, {104, "-52.2"}, {106, "-53.7"}, {117, "-78.3"},
                                               {118, "Откл."}};
    for (const auto &r : rows)
        QTest::newRow(QByteArray::number(r.first)) << r.first << QString::fromUtf8(r.second);
}

void TestCodecs::txtDb()
{
    QFETCH(int, v);
    QFETCH(QString, text);
    QCOMPARE(WDevRecoderAud::txtDb(v), text);
}

// A window built at level 0 must write the default settings into its record at once and stay
// hidden, with no Save. The test does this for the whole codec area of both layouts and then
// checks the bytes.
void TestCodecs::levelZeroDefaults()
{
    for (bool nt : {true, false}) {
        Image img;
        // The filler makes an unwritten byte recognisable: a default of zero would not stand out
        // in a zeroed image.
        img.fill(0xEE);
        QList<QWidget *> built;
        for (quint8 n = 0; n < 2; ++n) {
            if (nt) {
                built << encoder(NtEncoder, nullptr, img.data() + 712 + 10 * n, 0)
                      << encoder(NtBack, nullptr, img.data() + 732 + 10 * n, 0);
            } else {
                built << encoder(LtEncoder, nullptr, img.data() + 712 + 10 * n, 0);
            }
        }
        // Decoder records are 6 bytes long and follow the 10-byte encoder records. NT has two
        // encoders and two back encoders, so its decoders start at 712 + 4 * 10 = 752; LT has two
        // encoders, which gives 712 + 2 * 10 = 732.
        for (quint8 ch = 0; ch < 8; ++ch)
            built << new WDevDecoder(nullptr, nullptr, img.data() + (nt ? 752 : 732) + 6 * ch, ch, 0);
        if (nt)
            built << new WDevNtRecoder(nullptr, img.data() + 706, img.data() + 686, 0);
        else
            built << new WDevLtRecoder(nullptr, img.data() + 706, img.data() + 682, 0);
        for (QWidget *b : built) {
            // With delete-on-close off the window stays with the test, which deletes it below.
            QVERIFY(!b->testAttribute(Qt::WA_DeleteOnClose));
            QVERIFY(!b->isVisible());
            delete b;
        }
        // As words this is 1, 12, 1, 0x3F00, 0x3F00: rate code 12 and one frame of 20 ms after the
        // control word. The NT encoder differs only in its control word, which is 0; the NT back
        // encoder shares the LT form.
        const QByteArray lt = QByteArray::fromHex("01000C000100003F003F");
        for (int n = 0; n < 2; ++n) {
            QCOMPARE(bytes(img.data() + 712 + 10 * n, 10), nt ? QByteArray::fromHex("00000C000100003F003F") : lt);
            if (nt)
                QCOMPARE(bytes(img.data() + 732 + 10 * n, 10), lt);
        }
        // The middle word is 2 frames, which the decoder window shows as 40 ms.
        for (int ch = 0; ch < 8; ++ch)
            QCOMPARE(bytes(img.data() + (nt ? 752 : 732) + 6 * ch, 6), QByteArray::fromHex("000002000000"));
        // The control block is four bytes long here; the two bytes after it must keep the filler.
        QCOMPARE(bytes(img.data() + 706, 6), QByteArray::fromHex("00000000EEEE"));
        QCOMPARE(bytes(img.data() + (nt ? 686 : 682), 10), QByteArray::fromHex("80318032802E802F0933"));
    }
}

// The same group lands in a different word on LT and NT, while the high byte belongs to the word's
// position. Rx1 goes to word 1 with 0x32 on LT, but to word 0 with 0x31 on NT.
void TestCodecs::recoderSourceWordOrder_data()
{
    QTest::addColumn<bool>("nt");
    QTest::addColumn<int>("group");
    QTest::addColumn<int>("word");
    QTest::addColumn<quint16>("value");
    QTest::newRow("LT Rx1") << false << int(WDevRecoderAud::Rx1) << 1 << quint16(0x328A);
    QTest::newRow("NT Rx1") << true << int(WDevRecoderAud::Rx1) << 0 << quint16(0x318A);
    QTest::newRow("LT Mic2") << false << int(WDevRecoderAud::Mic2) << 2 << quint16(0x2E8A);
    QTest::newRow("NT Mic2") << true << int(WDevRecoderAud::Mic2) << 3 << quint16(0x2F8A);
}

void TestCodecs::recoderSourceWordOrder()
{
    QFETCH(bool, nt);
    QFETCH(int, group);
    QFETCH(int, word);
    QFETCH(quint16, value);
    Image img = zeroed();
    Recoder r(img, nt);
    QCOMPARE(r.w->tabs()->tabText(0), QStringLiteral("Управление"));
    QCOMPARE(r.w->tabs()->tabText(1), QStringLiteral("Аудио"));
    const auto g = WDevRecoderAud::Group(group);
    r.aud()->group(g)->setChecked(true);
    // Step 10 reads as -5 dB. With the group switched on, the low byte becomes 0x80 | 10 = 0x8A,
    // as in the expected values.
    r.aud()->dial(g)->setValue(10);
    QCOMPARE(r.aud()->valueBox(g)->text(), QStringLiteral("-5"));
    r.w->saveButton()->click();
    // The fetched variable hides the helper of the same name, hence the qualified call. It counts
    // words, so it is doubled to get a byte offset.
    QCOMPARE(::word(r.block2, 2 * word), value);
}

// Out-of-range levels are lowered on load and the lowered values are what Save writes. Bit 7 of a
// source word is the on switch and the low seven bits are the level; the amplifier word keeps its
// level in bits 4 to 7.
void TestCodecs::recoderLimitsOnLoad()
{
    Image img = zeroed();
    load(img.data() + 686, words({0x00FB, 0x007A, 0x0001, 0x0000, 0x00C1}));
    Recoder r(img, true);
    QCOMPARE(r.aud()->dial(WDevRecoderAud::Rx1)->value(), 118);   // 0x7B = 123
    QVERIFY(r.aud()->group(WDevRecoderAud::Rx1)->isChecked());
    QCOMPARE(r.aud()->valueBox(WDevRecoderAud::Rx1)->text(), QStringLiteral("Откл."));
    QVERIFY(!r.aud()->group(WDevRecoderAud::Mic1)->isChecked());
    QCOMPARE(r.aud()->dial(WDevRecoderAud::Mic1)->value(), 118);
    QVERIFY(r.aud()->ampGroup()->isChecked());   // bit 0 only
    QCOMPARE(r.aud()->ampDial()->value(), 9);    // level bits 12
    QCOMPARE(r.aud()->ampSpin()->value(), 9);
    r.w->saveButton()->click();
    // First word: 0xFB is on with level 123, lowered to 118 (0x76), giving 0x80 | 0x76 = 0xF6.
    // Second: 0x7A is off with level 122, giving 0x76. Last: level 12 becomes 9 and both switch
    // bits are set, giving 0x90 | 0x09 = 0x99.
    QCOMPARE(bytes(r.block2, 10), words({0x31F6, 0x3276, 0x2E01, 0x2F00, 0x3399}));
    // Only bit 3: on, saved with both bits.
    load(img.data() + 686 + 8, words({0x0038}));
    // A second window is needed because the record is read when the window is built. Here 0x38 is
    // level 3 with bit 3 set, so it is saved as 0x30 | 0x09 = 0x39.
    Recoder s(img, true);
    QVERIFY(s.aud()->ampGroup()->isChecked());
    QCOMPARE(s.aud()->ampDial()->value(), 3);
    s.w->saveButton()->click();
    QCOMPARE(::word(s.block2, 8), quint16(0x3339));
}

void TestCodecs::recoderRewritesForm_data()
{
    QTest::addColumn<bool>("nt");
    QTest::newRow("LT") << false;
    QTest::newRow("NT") << true;
}

// Save rebuilds the words from the widgets, so stray bits in the record do not survive. The high
// bytes 0x77 become the fixed tag of each word position, and the levels 0 to 3 with their on bits
// stay.
void TestCodecs::recoderRewritesForm()
{
    QFETCH(bool, nt);
    Image img = zeroed();
    quint8 *out = img.data() + (nt ? 686 : 682);
    load(img.data() + 706, words({0xFFF5, 0x0006, 0xBEEF}));
    load(out, words({0x7780, 0x7781, 0x7782, 0x7783, 0x7700}));
    Recoder r(img, nt);
    // The first argument of box() selects the control word and the second the bit: bit 0 of 0xFFF5
    // is set.
    QCOMPARE(r.ctrl()->box(0, 0)->isChecked(), true);
    QCOMPARE(r.ctrl()->box(0, 3) != nullptr, true);
    QCOMPARE(r.ctrl()->box(1, 2) != nullptr, nt);
    // On LT this box does not exist and box() returns null, so it may be dereferenced for NT
    // alone.
    if (nt)
        QVERIFY(r.ctrl()->box(1, 2)->isChecked());
    r.w->saveButton()->click();
    // Bit 2 cleared on LT; bits 4-15 always; bytes 4-5 survive.
    QCOMPARE(bytes(img.data() + 706, 6), words({quint16(nt ? 0x0005 : 0x0001), quint16(nt ? 0x0006 : 0x0002), 0xBEEF}));
    // Despite its name, the array holds for both layouts. The source groups swap words between LT
    // and NT, but each word is loaded from and saved to the same place.
    const quint16 lt[5] = {0x3180, 0x3281, 0x2E82, 0x2F83, 0x3300};
    for (int i = 0; i < 5; ++i)
        QCOMPARE(::word(out, 2 * i), lt[i]);
}

// Three passes over one image: edit and quit, defaults and quit, defaults and save. Only the last
// may change it, and only inside the two blocks.
void TestCodecs::recoderSaveQuitReset()
{
    Image img;
    // Multiplying by 13 gives neighbouring bytes different values, so a write that is shifted or
    // too long shows up.
    for (size_t i = 0; i < img.size(); ++i)
        img[i] = quint8(i * 13);
    const Image before = img;
    {
        Recoder r(img, false);
        // The flag in the second argument of reqClose tells the two ways out apart: false after
        // Quit, true after Save.
        QSignalSpy spy(r.w, SIGNAL(reqClose(QString,bool)));
        r.ctrl()->box(0, 1)->setChecked(true);
        r.aud()->dial(WDevRecoderAud::Mic2)->setValue(50);
        r.w->quitButton()->click();
        QCOMPARE(spy.count(), 1);
        QCOMPARE(spy.at(0).at(1).toBool(), false);
        QVERIFY(img == before);
    }
    {
        Recoder r(img, false);
        // Defaults go to the widgets alone; without a Save the record stays as it was.
        r.w->defaultButton()->click();
        r.w->quitButton()->click();
        QVERIFY(img == before);
    }
    Recoder r(img, false);
    QSignalSpy spy(r.w, SIGNAL(reqClose(QString,bool)));
    r.w->defaultButton()->click();
    r.w->saveButton()->click();
    QCOMPARE(spy.at(0).at(1).toBool(), true);
    for (size_t i = 0; i < img.size(); ++i) {
        const bool inBlocks = (i >= 706 && i < 710) || (i >= 682 && i < 692);
        if (!inBlocks)
            QCOMPARE(img[i], before[i]);
    }
    // Bytes 4 and 5 are not part of what is written. By the fill above they are 710 * 13 and 711 *
    // 13 modulo 256, that is 0x0E and 0x1B.
    QCOMPARE(bytes(img.data() + 706, 6), QByteArray(4, 0) + bytes(before.data() + 710, 2));
    QCOMPARE(bytes(img.data() + 682, 10), QByteArray::fromHex("80318032802E802F0933"));
}

// The dial and the spin box show one amplifier level, so a change is tried from each side; a link
// in one direction would pass only half of the test.
void TestCodecs::recoderAmplifierFollows()
{
    Image img = zeroed();
    Recoder r(img, true);
    r.aud()->ampDial()->setValue(7);
    QCOMPARE(r.aud()->ampSpin()->value(), 7);
    r.aud()->ampSpin()->setValue(4);
    QCOMPARE(r.aud()->ampDial()->value(), 4);
    // The dial value counts attenuation, so a larger number is quieter and the dial runs
    // backwards. Its top step, 118, is the off position.
    QVERIFY(r.aud()->dial(WDevRecoderAud::Rx1)->invertedAppearance());
    QCOMPARE(r.aud()->dial(WDevRecoderAud::Rx1)->maximum(), 118);
}

// In every level group, the amplifier's included, "дБ" stands beside the value, not over it.
void TestCodecs::recoderUnitsBesideValues()
{
    for (bool nt : {false, true}) {
        Image img = zeroed();
        Recoder r(img, nt);
        // Geometry is real only after layout. The window must be shown, the audio page made
        // current and the pending events handled before rectangles can be compared.
        r.w->show();
        QVERIFY(QTest::qWaitForWindowExposed(r.w));
        r.w->tabs()->setCurrentWidget(r.aud());
        QCoreApplication::processEvents();
        const QList<QGroupBox *> groups = r.aud()->findChildren<QGroupBox *>();
        // Four source groups and the amplifier. A new group box on the page changes this count.
        QCOMPARE(groups.size(), 5);
        for (QGroupBox *g : groups) {
            auto *grid = qobject_cast<QGridLayout *>(g->layout());
            QVERIFY(grid);
            // Each group must keep its value widget in the top left cell; itemAtPosition returns
            // null for an empty one.
            QWidget *value = grid->itemAtPosition(0, 0)->widget();
            QLabel *unit = nullptr;
            for (QLabel *l : g->findChildren<QLabel *>())
                if (l->text() == QStringLiteral("дБ"))
                    unit = l;
            QVERIFY(value && unit);
            QVERIFY2(!value->geometry().intersects(unit->geometry()), qPrintable(g->title()));
        }
    }
}

// The second word counts frames of 20 ms. Zero frames show as 20 ms and are saved as 1, while 12
// frames would be 240 ms, are limited to 180 and are saved as 9. In the adaptive row the same word
// feeds the limit instead, 4 * 20 = 80, and just bit 0 of the mode word is kept.
void TestCodecs::decoderLoad_data()
{
    QTest::addColumn<QByteArray>("stored");
    QTest::addColumn<int>("duration");
    QTest::addColumn<int>("limit");
    QTest::addColumn<QByteArray>("saved");
    QTest::newRow("zero frames") << words({0, 0, 0x1234}) << 20 << 160 << words({0, 1, 0x1234});
    QTest::newRow("12 frames") << words({0, 12, 0}) << 180 << 160 << words({0, 9, 0});
    QTest::newRow("adaptive, bits") << words({0xFFFF, 4, 7}) << 20 << 80 << words({1, 4, 7});
}

void TestCodecs::decoderLoad()
{
    QFETCH(QByteArray, stored);
    QFETCH(int, duration);
    QFETCH(int, limit);
    QFETCH(QByteArray, saved);
    Image img = zeroed();
    quint8 *rec = img.data() + 752;
    load(rec, stored);
    // The window is on the heap with a QPointer beside it, so the delete at the end is harmless if
    // Save has already destroyed it.
    auto *d = new WDevDecoder(nullptr, nullptr, rec, 0, 1);
    QPointer<WDevDecoder> guard(d);
    QCOMPARE(d->duration()->value(), duration);
    QCOMPARE(d->limit()->value(), limit);
    QCOMPARE(bytes(rec, 6), stored);   // nothing before Save
    QSignalSpy spy(d, SIGNAL(reqClose(QString,bool)));
    d->saveButton()->click();
    QCOMPARE(spy.at(0).at(1).toBool(), true);
    QCOMPARE(bytes(rec, 6), saved);
    delete guard.data();
}

// The mode decides which of the two boxes is enabled and which one Save turns into the frame
// count.
void TestCodecs::decoderModes()
{
    Image img = zeroed();
    quint8 *rec = img.data() + 752;
    load(rec, words({0, 3, 0}));
    WDevDecoder d(nullptr, nullptr, rec, 0, 1);
    QVERIFY(d.duration()->isEnabled());
    QVERIFY(!d.limit()->isEnabled());
    QCOMPARE(d.limit()->value(), 160);
    d.duration()->clear();
    QTest::keyClicks(d.duration(), QStringLiteral("50"));
    // Makes the box take over the typed text, as leaving the field would. The 50 ms are then cut
    // to whole frames on Save: 50 / 20 gives 2.
    d.duration()->interpretText();
    d.saveButton()->click();
    QCOMPARE(bytes(rec, 6), words({0, 2, 0}));
    d.modeCombo()->setCurrentIndex(1);
    QVERIFY(!d.duration()->isEnabled());
    QVERIFY(d.limit()->isEnabled());
    d.limit()->setValue(120);
    // The duration is disabled but still holds 180 ms, or 9 frames. The saved count must be 120 /
    // 20 = 6.
    d.duration()->setValue(180);
    d.saveButton()->click();
    QCOMPARE(bytes(rec, 6), words({1, 6, 0}));   // only the limit
}

// Quit after the defaults leaves the record alone, a trial writes to the working copy, and Save is
// what reaches the record.
void TestCodecs::decoderResetAndTrial()
{
    Image img = zeroed();
    quint8 *rec = img.data() + 752;
    load(rec, words({1, 7, 0x55}));
    {
        WDevDecoder d(nullptr, nullptr, rec, 0, 6);
        d.defaultButton()->click();
        QCOMPARE(d.duration()->value(), 40);
        d.quitButton()->click();
        QCOMPARE(bytes(rec, 6), words({1, 7, 0x55}));
    }
    WDevDecoder d(nullptr, nullptr, rec, 0, 6);
    d.limit()->setValue(100);
    // The trial timer's expiry stores into the working copy only.
    QVERIFY(QMetaObject::invokeMethod(&d, "TestStt"));
    QCOMPARE(bytes(d.workingCopy(), 6), words({1, 5, 0x55}));
    QCOMPARE(bytes(rec, 6), words({1, 7, 0x55}));
    d.defaultButton()->click();
    d.saveButton()->click();
    // The defaults also clear the third word, which a plain load and save keeps: 0x55 is gone
    // here, while decoderLoad expects 0x1234 to stay.
    QCOMPARE(bytes(rec, 6), words({0, 2, 0}));
}

// Checks the longest duration allowed for each rate code; the array index is the code, which is
// also the combo's item data. Code 0 is off and allows 0 ms.
void TestCodecs::encoderCaps()
{
    Image img = zeroed();
    quint8 *rec = img.data() + 712;
    WDevEncoder *e = encoder(LtEncoder, nullptr, rec, 1);
    const int maxMs[13] = {0, 660, 660, 540, 500, 360, 320, 260, 220, 200, 20, 60, 60};
    QStringList texts;
    for (int i = 0; i < e->rateCombo()->count(); ++i)
        texts << e->rateCombo()->itemText(i);
    QCOMPARE(texts, (QStringList{"Отключено", " 6.0 кбит/с", " 6.1 кбит/с", " 7.2 кбит/с", " 8.0 кбит/с",
                                 "11.0 кбит/с", "11.8 кбит/с", "15.0 кбит/с", "17.6 кбит/с", "18.2 кбит/с",
                                 "A-Law 64 кбит/с", "Mu-Law 64 кбит/с", "128 кбит/с"}));
    for (uint code = 0; code < 13; ++code) {
        activate(e->rateCombo(), code);
        QCOMPARE(qMakePair(code, e->duration()->maximum()), qMakePair(code, maxMs[code]));
    }
    delete e;
}

// A change of rate may lower the duration but does not raise it again. From 200 ms, code 1 (limit
// 660) keeps 200, code 12 cuts it to 60 and code 0 to 0; code 5 then raises the limit to 360 and
// the value stays at 0.
void TestCodecs::encoderDurationKeptOrLowered()
{
    Image img = zeroed();
    WDevEncoder *e = encoder(NtEncoder, nullptr, img.data() + 712, 1);
    activate(e->rateCombo(), 9);
    e->duration()->setValue(200);
    activate(e->rateCombo(), 1);
    QCOMPARE(e->duration()->value(), 200);
    activate(e->rateCombo(), 12);
    QCOMPARE(e->duration()->value(), 60);
    activate(e->rateCombo(), 0);
    QCOMPARE(e->duration()->value(), 0);
    activate(e->rateCombo(), 5);
    QCOMPARE(e->duration()->value(), 0);
    QCOMPARE(e->duration()->maximum(), 360);
    e->duration()->setValue(50);
    e->saveButton()->click();
    // 50 ms is stored as 2 whole frames in word 2, and the rate code goes in word 1.
    QCOMPARE(word(img.data() + 712, 4), quint16(2));
    QCOMPARE(word(img.data() + 712, 2), quint16(5));
    delete e;
}

// Rate code 12 allows 60 ms, so the stored 5 frames (100 ms) become 3. This correction is written
// to the record while the window is being built, and Quit does not take it back.
void TestCodecs::encoderOpenLowersStoredDuration()
{
    Image img = zeroed();
    quint8 *rec = img.data() + 732;
    load(rec, words({0x0001, 12, 5, 0, 0}));
    WDevEncoder *e = encoder(NtBack, nullptr, rec, 1);
    QCOMPARE(e->duration()->value(), 60);
    QCOMPARE(word(rec, 4), quint16(3));   // at once
    e->quitButton()->click();
    QCOMPARE(word(rec, 4), quint16(3));
    delete e;
}

// A gain is stored in units of 128. 0x3F7F / 128 gives 126 with a remainder that is dropped, so it
// is saved as 0x3F00. 0xFFFF / 128 gives 511, which is limited to 255 and saved as 0x7F80. Bits 1
// and 2 of the first word hold the voice setting, and the bits above 3 are cleared.
void TestCodecs::encoderGainsAndVoice()
{
    Image img = zeroed();
    quint8 *rec = img.data() + 712;
    load(rec, words({0xFFF7, 12, 1, 0x3F7F, 0xFFFF}));
    WDevEncoder *e = encoder(LtEncoder, nullptr, rec, 10);
    QCOMPARE(e->vadGain()->value(), 126);
    QCOMPARE(e->ancGain()->value(), 255);
    QCOMPARE(e->voiceCombo()->currentText(), QStringLiteral("Отключено"));   // 3 is not offered
    QCOMPARE(e->noiseCombo()->currentText(), QStringLiteral("Отключен"));    // bit 3 of 0xFFF7 is 0
    e->saveButton()->click();
    QCOMPARE(bytes(rec, 10), words({0x0001, 12, 1, 0x3F00, 0x7F80}));
    delete e;
}

void TestCodecs::encoderRateOutsideTable_data()
{
    QTest::addColumn<quint16>("code");
    QTest::newRow("13") << quint16(13);
    QTest::newRow("0xFFFF") << quint16(0xFFFF);
}

// For a code beyond 12, cap() returns -1 and opening leaves even 40 frames untouched, unlike a
// known code with too long a duration. The combo falls back to the off entry, so Save then stores
// 0 for both the rate and the duration.
void TestCodecs::encoderRateOutsideTable()
{
    QFETCH(quint16, code);
    Image img = zeroed();
    quint8 *rec = img.data() + 712;
    load(rec, words({0x0001, code, 40, 0x3F00, 0x3F00}));
    WDevEncoder *e = encoder(NtEncoder, nullptr, rec, 1);
    QCOMPARE(word(rec, 4), quint16(40));   // no cap: left as stored
    QCOMPARE(e->rateCombo()->currentText(), QStringLiteral("Отключено"));
    QCOMPARE(e->duration()->value(), 0);
    QCOMPARE(e->cap(code), -1);
    e->saveButton()->click();
    QCOMPARE(word(rec, 2), quint16(0));
    QCOMPARE(word(rec, 4), quint16(0));
    delete e;
}

// The extra controls appear at levels 6 and 10 but not at 7, so the rule is a set of levels and
// not a threshold.
void TestCodecs::encoderLevels_data()
{
    QTest::addColumn<int>("level");
    QTest::addColumn<bool>("shown");
    QTest::newRow("1") << 1 << false;
    QTest::newRow("6") << 6 << true;
    QTest::newRow("7") << 7 << false;
    QTest::newRow("10") << 10 << true;
}

void TestCodecs::encoderLevels()
{
    QFETCH(int, level);
    QFETCH(bool, shown);
    Image img = zeroed();
    quint8 *rec = img.data() + 712;
    // 0x000D is bit 0, voice setting 2 in bits 1 and 2, and bit 3. The gains are 37 * 128 and 2 *
    // 128. These values must survive a save even where their widgets are hidden.
    const QByteArray stored = words({0x000D, 3, 2, 0x1280, 0x0100});   // VBR, suppressor on
    load(rec, stored);
    WDevEncoder *e = encoder(LtEncoder, nullptr, rec, level);
    // isHidden reports the widget's own flag. isVisible would be false for all of them here,
    // because the window is not shown.
    for (QWidget *c : {static_cast<QWidget *>(e->voiceCombo()), static_cast<QWidget *>(e->vadGain()),
                       static_cast<QWidget *>(e->noiseCombo()), static_cast<QWidget *>(e->ancGain()),
                       static_cast<QWidget *>(e->testButton())})
        QCOMPARE(c->isHidden(), !shown);
    e->saveButton()->click();
    QCOMPARE(bytes(rec, 10), stored);
    delete e;
    // Decoder: "Контроль" only at 6 and 10 too.
    WDevDecoder d(nullptr, nullptr, img.data() + 752, 0, level);
    QCOMPARE(d.testButton()->isHidden(), !shown);
}

// Quit must leave the window usable as well as the record unchanged, since the same window is
// reset again and saved afterwards.
void TestCodecs::encoderResetQuit()
{
    Image img = zeroed();
    quint8 *rec = img.data() + 712;
    const QByteArray stored = words({0x0008, 4, 2, 0x0080, 0x0100});
    load(rec, stored);
    WDevEncoder *e = encoder(NtEncoder, nullptr, rec, 6);
    QSignalSpy spy(e, SIGNAL(reqClose(QString,bool)));
    e->defaultButton()->click();
    QCOMPARE(e->duration()->value(), 20);
    // The default rate is code 12, so its 60 ms limit comes back along with the 20 ms duration.
    QCOMPARE(e->duration()->maximum(), 60);
    QCOMPARE(e->controlCombo()->currentText(), QStringLiteral("Постоянный"));
    QCOMPARE(e->controlCombo()->itemText(1), QStringLiteral("Управление по CSQ"));
    e->quitButton()->click();
    QCOMPARE(spy.at(0).at(1).toBool(), false);
    QCOMPARE(bytes(rec, 10), stored);
    e->defaultButton()->click();
    e->saveButton()->click();
    QCOMPARE(bytes(rec, 10), QByteArray::fromHex("00000C000100003F003F"));
    delete e;
    WDevEncoder *b = encoder(NtBack, nullptr, rec, 1);
    QCOMPARE(b->controlCombo()->itemText(1), QStringLiteral("Управление по РТТ"));
    delete b;
}

// The test button is usable only while the link is up. The conn signal is emitted by hand in place
// of a real connection, with four windows listening to the same thread object.
void TestCodecs::testButtonFollowsLink()
{
    resetState();
    openWindow();
    Image img = zeroed();
    TDevThread *thr = w->link();
    QList<WDevCodecWin *> wins{new WDevDecoder(nullptr, thr, img.data() + 752, 0, 10),
                               encoder(LtEncoder, thr, img.data() + 712, 10),
                               encoder(NtEncoder, thr, img.data() + 712, 6), encoder(NtBack, thr, img.data() + 732, 10)};
    emit thr->conn(true);
    for (WDevCodecWin *c : wins) {
        QVERIFY(c->testButton()->isEnabled());
        QVERIFY(!c->testButton()->isChecked());
        c->testButton()->setChecked(true);
        // Called by name through the meta-object system; the check also fails if the slot is
        // renamed, as invokeMethod then returns false.
        QVERIFY(QMetaObject::invokeMethod(c, "TestSet", Q_ARG(int, 0)));
        QVERIFY(c->trialTimer()->isActive());
        QVERIFY(c->trialTimer()->isSingleShot());
        QCOMPARE(c->trialTimer()->interval(), 1000);
    }
    // Losing the link in the middle of a trial must release the button, disable it and stop the
    // timer, or the trial would run on without a device.
    emit thr->conn(false);
    for (WDevCodecWin *c : wins) {
        QVERIFY(!c->testButton()->isChecked());
        QVERIFY(!c->testButton()->isEnabled());
        QVERIFY(!c->trialTimer()->isActive());
    }
    // The windows were given the main window's link, so they are deleted before that window is
    // closed.
    qDeleteAll(wins);
    QVERIFY(closeWindow().isEmpty());
}

// At the program's font no row label is cut by its column: a long one wraps.
void TestCodecs::labelsFit_data()
{
    QTest::addColumn<int>("kind");   // -1: decoder, else an EncoderKind
    QTest::addColumn<int>("level");
    QTest::newRow("decoder 1") << -1 << 1;
    QTest::newRow("decoder 10") << -1 << 10;
    QTest::newRow("LT encoder 10") << int(LtEncoder) << 10;
    QTest::newRow("NT encoder 6") << int(NtEncoder) << 6;
    QTest::newRow("NT back encoder 1") << int(NtBack) << 1;
}

// Sizes are compared after the window is shown and laid out. A wrapping label needs the height
// that its text takes at its actual width; a plain one needs the full width of its size hint.
void TestCodecs::labelsFit()
{
    QFETCH(int, kind);
    QFETCH(int, level);
    Image img = zeroed();
    WDevCodecWin *c = kind < 0 ? static_cast<WDevCodecWin *>(new WDevDecoder(nullptr, nullptr, img.data() + 752, 0, level))
                               : encoder(EncoderKind(kind), nullptr, img.data() + 712, level);
    c->show();
    QVERIFY(QTest::qWaitForWindowExposed(c));
    QCoreApplication::processEvents();
    const QList<QLabel *> labels = c->findChildren<QLabel *>();
    QVERIFY(!labels.isEmpty());
    for (QLabel *l : labels) {
        // Rows hidden at this level are not laid out, so their sizes mean nothing.
        if (!l->isVisibleTo(c))
            continue;
        if (l->wordWrap())
            QVERIFY2(l->height() >= l->heightForWidth(l->width()), qPrintable(l->text()));
        else
            QVERIFY2(l->width() >= l->sizeHint().width(), qPrintable(l->text()));
    }
    delete c;
}

// The high byte of num selects the kind of window and the low byte its zero-based index: 0x1302
// opens decoder 3. For an encoder or a recorder, the class also depends on the layout.
void TestCodecs::openFromMainWindow_data()
{
    QTest::addColumn<bool>("nt");
    QTest::addColumn<int>("num");
    QTest::addColumn<QString>("cls");
    QTest::newRow("NT recorder") << true << 0x1400 << QStringLiteral("WDevNtRecoder");
    QTest::newRow("LT recorder") << false << 0x1400 << QStringLiteral("WDevLtRecoder");
    QTest::newRow("NT decoder 3") << true << 0x1302 << QStringLiteral("WDevDecoder");
    QTest::newRow("LT decoder 1") << false << 0x1300 << QStringLiteral("WDevDecoder");
    QTest::newRow("NT encoder") << true << 0x1100 << QStringLiteral("WDevNtEncoder");
    QTest::newRow("NT back encoder") << true << 0x1201 << QStringLiteral("WDevNtEncoderBack");
    QTest::newRow("LT encoder") << false << 0x1101 << QStringLiteral("WDevLtEncoder");
}

void TestCodecs::openFromMainWindow()
{
    QFETCH(bool, nt);
    QFETCH(int, num);
    QFETCH(QString, cls);
    resetState();
    openWindow();
    TDevFile img;
    // The header must be set on the cleared image before it is adopted, because it tells the main
    // window whether to open the NT or the LT classes.
    devFileClear(img);
    TDevFileHdr(reinterpret_cast<quint8 *>(&img) + TDevFile_IdentOffset).setDefault(nt);
    w->documents().adoptDevImage(reinterpret_cast<const quint8 *>(&img));
    const QByteArray before = bytes(reinterpret_cast<const quint8 *>(&w->documents().devImage()), TDevFile_Size);
    const int count = w->mdiArea()->subWindowList().size();
    w->winOpen(num);
    QCOMPARE(w->mdiArea()->subWindowList().size(), count + 1);
    // subWindowList returns the windows in creation order by default, so the last one is the one
    // just opened.
    QMdiSubWindow *sub = w->mdiArea()->subWindowList().last();
    QCOMPARE(QString::fromLatin1(sub->metaObject()->className()), cls);
    QVERIFY(!sub->windowTitle().isEmpty());
    QVERIFY(sub->testAttribute(Qt::WA_DeleteOnClose));
    QPointer<QMdiSubWindow> guard(sub);
    // Defaults saved into the zeroed record change the image.
    QVERIFY(QMetaObject::invokeMethod(sub, "Default"));
    QVERIFY(QMetaObject::invokeMethod(sub, "Save"));
    // Delete-on-close destroys the window from the event loop, so the test waits for the pointer
    // to turn null.
    QTRY_VERIFY(guard.isNull());
    QVERIFY(bytes(reinterpret_cast<const quint8 *>(&w->documents().devImage()), TDevFile_Size) != before);
    QVERIFY(closeWindow().isEmpty());
}

QTEST_MAIN(TestCodecs)
#include "tst_codecs.moc"
