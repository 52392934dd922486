// Radio-port settings window: mode pages, page sets, audio-transit and
// repeater pages, driven through the real window on an image.
#include <QtTest>

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <array>
#include <cstring>

#include "app/TK526.h"
#include "controller/ports/WDevRadioLt.h"
#include "controller/ports/WDevRadioMode.h"
#include "controller/ports/WDevRadioNt.h"
#include "controller/ports/WDevRadioNtAud.h"
#include "controller/ports/WDevRadioNtRep.h"
#include "link/TDevFile.h"
#include "link/TDevFileHdr.h"
#include "tests/ports/TRadioPortFixture.h"
#include "tests/support/TMainWindowFixture.h"
#include "tests/support/TScriptedDialogs.h"


// Drives the NT and LT settings windows over a byte image in memory and checks which bytes they
// show, write or leave alone. A typical test plants 16-bit words in a port record, opens a Port on
// it, works the widgets, saves and reads the words back. The mode is at offset 0, the flags at 2,
// the timer at 4 and, in the NT head, the mask at 6; the NT parameter pages use bytes from 8 on.
// Choosing a mode swaps the pages, but the image stays as it was until save. The last test goes
// through the main window and its documents instead.
class TestRadioPort : public QObject, public TMainWindowFixture
{
    Q_OBJECT
private slots:
    void initTestCase() { setUpCase(); }
    void cleanupTestCase() { tearDownCase(); }

    void levelZeroWritesHeads();
    void levelZeroKeepsTheBlock();
    // Qt Test pairs a slot with the one of the same name plus _data and runs it once per row of
    // that table, so the two must be renamed together.
    void timerStoredTruncated_data();
    void timerStoredTruncated();
    void timerAboveRangeLimited();
    void unofferedModeShowsOff_data();
    void unofferedModeShowsOff();
    void ltModeEntriesByPort();
    void maskRowFollowsMode_data();
    void maskRowFollowsMode();
    void flagsWordSavedAsBit();
    void tabsByMode_data();
    void tabsByMode();
    void modeChangeShowsDefaults();
    void resetKeepsModePage();
    void quitAndCloseLeaveImage();
    void saveWritesOnlyThePort_data();
    void saveWritesOnlyThePort();
    void invalidModeWarns();
    void audioTransitStore_data();
    void audioTransitStore();
    void audioTransitModelBytes();
    void repeaterDefaults();
    void repeaterChoices();
    void repeaterLimits();
    void opensFromMainWindow();
};

// The last constructor argument is 0 here: the window writes the default head into the record
// during construction and never shows. Both ports share one image, so a write at a wrong offset
// shows up in the comparison of the whole image.
void TestRadioPort::levelZeroWritesHeads()
{
    for (bool nt : {true, false}) {
        Image img = zeroed();
        for (quint8 n = 0; n < 2; ++n) {
            // The casts give both branches a common type, since the two window classes are
            // unrelated as far as the conditional operator is concerned.
            auto *w = nt ? static_cast<QWidget *>(new WDevRadioNt(nullptr, img.data() + portOffset(nt, n), n, 0))
                         : static_cast<QWidget *>(new WDevRadioLt(nullptr, img.data() + portOffset(nt, n), n, 0));
            QPointer<QWidget> guard(w);
            // No event loop runs here, so a pending deleteLater would go unnoticed. Delivering the
            // deferred deletes by hand makes the guard go null if the window had scheduled its own
            // deletion, and the delete below would then be a second one.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            QVERIFY(!guard.isNull());   // closed, left to its creator
            QVERIFY(!w->isVisible());
            QVERIFY(!w->testAttribute(Qt::WA_DeleteOnClose));
            delete w;
        }
        // With port 0 at 42, an NT record is 306 - 42 = 264 bytes from the next and an LT record
        // 304 - 42 = 262. The two-byte difference matches the heads: eight bytes for NT, six for
        // LT.
        QCOMPARE(portOffset(nt, 1), nt ? 306 : 304);
        // Words are stored low byte first: mode 5 (NT) or 3 (LT), both meaning off, then flags 1
        // and timer 0x0010, which is 16 steps of 31.25 or 500. NT adds a zero mask word.
        const QByteArray head = nt ? QByteArray::fromHex("0500010010000000") : QByteArray::fromHex("030001001000");
        Image want = zeroed();
        for (int n = 0; n < 2; ++n)
            std::memcpy(want.data() + portOffset(nt, n), head.constData(), size_t(head.size()));
        QCOMPARE(QByteArray(reinterpret_cast<const char *>(img.data()), int(img.size())),
                 QByteArray(reinterpret_cast<const char *>(want.data()), int(want.size())));
    }
}

void TestRadioPort::levelZeroKeepsTheBlock()
{
    Image img;
    // A non-zero fill is needed because on a zeroed image a stray clearing of the bytes after the
    // head would pass unseen. Only bytes 42 to 49 may change.
    img.fill(0xAA);
    delete new WDevRadioNt(nullptr, img.data() + 42, 0, 0);
    QCOMPARE(QByteArray(reinterpret_cast<const char *>(img.data() + 42), 8), QByteArray::fromHex("0500010010000000"));
    for (size_t i = 0; i < img.size(); ++i)
        if (i < 42 || i >= 50)
            QCOMPARE(img[i], quint8(0xAA));
}

void TestRadioPort::timerStoredTruncated_data()
{
    QTest::addColumn<bool>("nt");
    QTest::addColumn<double>("shown");
    QTest::addColumn<int>("stored");
    for (bool nt : {true, false}) {
        const char *ed = nt ? "NT " : "LT ";
        // The stored word is the shown value divided by 31.25 with the fraction dropped, not
        // rounded: 5156 / 31.25 = 164.99 gives 164, 100 gives 3.2 and so 3, and 31.24 falls just
        // short of one step and gives 0. 500 is exactly 16 steps.
        QTest::newRow(QByteArray(ed).append("5156")) << nt << 5156.0 << 164;
        QTest::newRow(QByteArray(ed).append("100")) << nt << 100.0 << 3;
        QTest::newRow(QByteArray(ed).append("31.24")) << nt << 31.24 << 0;
        QTest::newRow(QByteArray(ed).append("500")) << nt << 500.0 << 16;
    }
}

void TestRadioPort::timerStoredTruncated()
{
    QFETCH(bool, nt);
    QFETCH(double, shown);
    QFETCH(int, stored);
    Image img = zeroed();
    Port p(img, nt, 0);
    QCOMPARE(p.mode()->timer()->singleStep(), 31.25);
    QCOMPARE(p.mode()->timer()->decimals(), 2);
    p.mode()->timer()->setValue(shown);
    p.save();
    QCOMPARE(int(word(p.rec, 4)), stored);
}

void TestRadioPort::timerAboveRangeLimited()
{
    Image img = zeroed();
    // 165 steps would be 5156.25, just over the limit of 5156. The box shows the limit, and
    // truncation on save then gives 164, so opening and saving such a record lowers the word by
    // one even if nothing is edited.
    setWord(img.data() + 42, 4, 165);
    Port p(img, true, 0);
    QCOMPARE(p.mode()->timer()->value(), 5156.0);
    p.save();
    QCOMPARE(word(p.rec, 4), quint16(164));
}

void TestRadioPort::unofferedModeShowsOff_data()
{
    QTest::addColumn<bool>("nt");
    QTest::addColumn<int>("n");
    QTest::addColumn<int>("stored");
    QTest::addColumn<int>("saved");
    // Off has a different value in each edition, 5 in NT and 3 in LT. Whether a mode is offered
    // depends on the port too: 2 is valid on LT port 0 but not on port 1, hence the second row.
    QTest::newRow("NT mode 9") << true << 0 << 9 << 5;
    QTest::newRow("LT port 1 mode 2") << false << 1 << 2 << 3;
    QTest::newRow("LT port 0 mode 7") << false << 0 << 7 << 3;
}

void TestRadioPort::unofferedModeShowsOff()
{
    QFETCH(bool, nt);
    QFETCH(int, n);
    QFETCH(int, stored);
    QFETCH(int, saved);
    Image img = zeroed();
    setWord(img.data() + portOffset(nt, n), 0, quint16(stored));
    Port p(img, nt, quint8(n));
    QCOMPARE(p.mode()->modeCombo()->currentText(), QStringLiteral("Отключен"));
    QCOMPARE(p.tabs(), QStringList{"Режим"});
    // Asked for NT only, whose head has a mask word; the LT head ends after six bytes.
    if (nt)
        QVERIFY(!p.mode()->maskRow()->isEnabled());
    QCOMPARE(int(word(p.rec, 0)), stored);   // not before the operator saves
    p.save();
    QCOMPARE(int(word(p.rec, 0)), saved);
}

void TestRadioPort::ltModeEntriesByPort()
{
    Image img = zeroed();
    // Joins text and item data, so a right label with a wrong stored value fails as well. The
    // order counts too: off comes first although its value is not the lowest. Value 3 is off in LT
    // but a radio mode in NT, so the values cannot be carried from one edition to the other.
    auto entries = [](const Port &p) {
        QStringList e;
        for (int i = 0; i < p.mode()->modeCombo()->count(); ++i)
            e << p.mode()->modeCombo()->itemText(i) + QLatin1Char('=') + p.mode()->modeCombo()->itemData(i).toString();
        return e;
    };
    QCOMPARE(entries(Port(img, false, 0)),
             (QStringList{"Отключен=3", "Транзит аудио=0", "Терминал IO=1", "Терминал GM=2"}));
    QCOMPARE(entries(Port(img, false, 1)), (QStringList{"Отключен=3", "Транзит аудио=0"}));
    QCOMPARE(entries(Port(img, true, 1)),
             (QStringList{"Отключен=5", "Транзит аудио=0", "Радио IO=1", "Ретраслятор=4", "MOTOROLA GM=2",
                          "MOTOROLA DM=3"}));
}

void TestRadioPort::maskRowFollowsMode_data()
{
    QTest::addColumn<int>("stored");
    QTest::addColumn<bool>("enabled");
    QTest::newRow("audio transit") << 0 << false;
    QTest::newRow("off") << 5 << false;
    QTest::newRow("SM") << 1 << true;
    QTest::newRow("repeater") << 4 << true;
}

void TestRadioPort::maskRowFollowsMode()
{
    QFETCH(int, stored);
    QFETCH(bool, enabled);
    Image img = zeroed();
    quint8 *rec = img.data() + 42;
    setWord(rec, 0, quint16(stored));
    // 0xA5 has bits 0, 2, 5 and 7 set, so the eight boxes show a mixed pattern. The high byte is
    // filled to show that it has no box and is lost on save. The boxes must show the stored bits
    // even while the row is disabled, and saving keeps them.
    setWord(rec, 6, 0xFFA5);
    Port p(img, true, 0);
    QCOMPARE(p.mode()->maskRow()->isEnabled(), enabled);
    for (int i = 0; i < 8; ++i)
        QCOMPARE(p.mode()->maskBox(i)->isChecked(), bool(0xA5 & (1 << i)));
    p.save();
    QCOMPARE(word(rec, 6), quint16(0x00A5));   // bits 8-15 written 0
    // The operator's choice switches the row too.
    Port q(img, true, 0);
    // Picks a mode from the opposite group: 0 disables the row, 3 enables it. The argument is the
    // stored mode value, not the position in the list.
    q.choose(enabled ? 0 : 3);
    QCOMPARE(q.mode()->maskRow()->isEnabled(), !enabled);
}

void TestRadioPort::flagsWordSavedAsBit()
{
    Image img = zeroed();
    // Only bit 0 counts. 0xFFFF checks the box and is saved as 1, losing the upper bits; 0xFFFE
    // has every other bit set and still leaves the box unchecked.
    setWord(img.data() + 42, 2, 0xFFFF);
    Port p(img, true, 0);
    QVERIFY(p.mode()->syncBox()->isChecked());
    p.save();
    QCOMPARE(word(p.rec, 2), quint16(1));
    setWord(img.data() + 42, 2, 0xFFFE);
    Port q(img, true, 0);
    QVERIFY(!q.mode()->syncBox()->isChecked());
}

void TestRadioPort::tabsByMode_data()
{
    QTest::addColumn<bool>("nt");
    QTest::addColumn<int>("stored");
    QTest::addColumn<QStringList>("tabs");
    const QStringList two{"Режим", "Параметры"};
    const QStringList one{"Режим"};
    QTest::newRow("NT 0") << true << 0 << two;
    QTest::newRow("NT 4") << true << 4 << two;
    QTest::newRow("NT 5") << true << 5 << one;
    QTest::newRow("NT 9") << true << 9 << one;
    // LT has no parameter page even for audio transit, whereas NT shows one for the same mode 0.
    QTest::newRow("LT 0") << false << 0 << one;
    QTest::newRow("LT 3") << false << 3 << one;
}

void TestRadioPort::tabsByMode()
{
    QFETCH(bool, nt);
    QFETCH(int, stored);
    QFETCH(QStringList, tabs);
    Image img = zeroed();
    setWord(img.data() + 42, 0, quint16(stored));
    Port p(img, nt, 0);
    QCOMPARE(p.tabs(), tabs);
    QCOMPARE(p.w->windowIcon().isNull(), false);
}

void TestRadioPort::modeChangeShowsDefaults()
{
    Image img = zeroed();
    quint8 *rec = img.data() + 42;
    setWord(rec, 0, 0);
    const QString stored = QStringLiteral("Порт 7");
    // The name starts at offset 20, two bytes per UTF-16 unit. The zeroed image supplies the
    // terminator after the sixth unit.
    for (int i = 0; i < stored.size(); ++i)
        setWord(rec, 20 + 2 * i, stored.at(i).unicode());
    Port p(img, true, 0);
    QCOMPARE(p.page<WDevRadioNtAud>()->nameEdit()->text(), stored);
    p.choose(4);
    QCOMPARE(p.tabs(), (QStringList{"Режим", "Параметры"}));
    QVERIFY(p.page<WDevRadioNtRep>());
    QCOMPARE(p.page<WDevRadioNtRep>()->nameEdit()->text(), QStringLiteral("Ретраслятор 1"));
    // Coming back to the mode the record was opened with does not reload its stored name: a page
    // reached by a mode change starts from defaults, though the image still holds the old text.
    p.choose(0);
    QCOMPARE(p.page<WDevRadioNtAud>()->nameEdit()->text(), QStringLiteral("АУДИО ТРАНЗИТ"));
    p.choose(5);
    QCOMPARE(p.tabs(), QStringList{"Режим"});
    QVERIFY(!p.w->page(1));
}

void TestRadioPort::resetKeepsModePage()
{
    Image img = zeroed();
    quint8 *rec = img.data() + 42;
    setWord(rec, 0, 4);
    setWord(rec, 2, 0);
    setWord(rec, 4, 3);
    setWord(rec, 6, 0x0081);
    setWord(rec, 54, 77);
    Port p(img, true, 0);
    // This pointer is used again after the click, so the reset has to refill the existing page and
    // not replace it.
    WDevRadioNtRep *rep = p.page<WDevRadioNtRep>();
    QCOMPARE(rep->pttTimer()->value(), 77);
    p.w->defaultButton()->click();
    QCOMPARE(rep->pttTimer()->value(), 300);
    QCOMPARE(rep->nameEdit()->text(), QStringLiteral("Ретраслятор 1"));
    QCOMPARE(p.mode()->mode(), uchar(4));
    QVERIFY(!p.mode()->syncBox()->isChecked());
    // 3 steps of 31.25. This and the mask bits 0 and 7 from 0x81 are stored values that differ
    // from the head defaults of 16 steps and no mask, so a reset that reached the mode page would
    // be seen.
    QCOMPARE(p.mode()->timer()->value(), 93.75);
    QVERIFY(p.mode()->maskBox(0)->isChecked());
    QVERIFY(p.mode()->maskBox(7)->isChecked());
}

void TestRadioPort::quitAndCloseLeaveImage()
{
    for (bool viaQuit : {true, false}) {
        Image img;
        // 7 is odd, so the bytes run through all 256 values before repeating, and a stray write is
        // unlikely to match what was there.
        for (size_t i = 0; i < img.size(); ++i)
            img[i] = quint8(i * 7);
        setWord(img.data() + 42, 0, 4);
        const Image before = img;
        Port p(img, true, 0);
        QSignalSpy spy(p.w, SIGNAL(reqClose(QString,bool)));
        p.choose(0);
        p.page<WDevRadioNtAud>()->nameEdit()->setText(QStringLiteral("X"));
        p.mode()->timer()->setValue(1000);
        // The default button is pressed as well, after the edits, because filling the pages with
        // defaults must not reach the image either.
        p.w->defaultButton()->click();
        if (viaQuit) {
            p.w->quitButton()->click();
            QCOMPARE(spy.count(), 1);
            QCOMPARE(spy.at(0).at(0).toString(), QStringLiteral("Радио 1"));
            QCOMPARE(spy.at(0).at(1).toBool(), false);
        } else {
            // The window menu's close: deleted, no request.
            p.w->close();
            // Closing only schedules the deletion; without this call the guard would still be set.
            // The spy is a separate object and can be read after the window is gone.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            QVERIFY(p.guard.isNull());
            QCOMPARE(spy.count(), 0);
        }
        QVERIFY(img == before);
    }
}

void TestRadioPort::saveWritesOnlyThePort_data()
{
    QTest::addColumn<bool>("nt");
    QTest::addColumn<int>("n");
    QTest::newRow("NT port 1") << true << 1;
    QTest::newRow("LT port 0") << false << 0;
}

void TestRadioPort::saveWritesOnlyThePort()
{
    QFETCH(bool, nt);
    QFETCH(int, n);
    Image img;
    img.fill(0x5C);
    const Image before = img;
    Port p(img, nt, quint8(n));
    QSignalSpy spy(p.w, SIGNAL(reqClose(QString,bool)));
    p.choose(0);
    p.save();
    QCOMPARE(spy.count(), 1);
    QCOMPARE(spy.at(0).at(1).toBool(), true);
    const int from = portOffset(nt, n);
    const int size = nt ? NtSize : LtSize;
    // -1 stands for no change. Since it is below any record offset, the first check further down
    // also fails when the save wrote nothing at all.
    int changedFirst = -1, changedLast = -1;
    for (int i = 0; i < int(img.size()); ++i) {
        if (img[size_t(i)] == before[size_t(i)])
            continue;
        if (changedFirst < 0)
            changedFirst = i;
        changedLast = i;
    }
    // Checking the first and last changed byte is enough to keep all changes inside the record,
    // for example from 306 on for NT port 1.
    QVERIFY(changedFirst >= from);
    QVERIFY(changedLast < from + size);
    QCOMPARE(word(p.rec, 0), quint16(0));
    // NT transit page wrote its block; the LT edition has none.
    if (nt)
        QCOMPARE(word(p.rec, 20), quint16(QStringLiteral("А").at(0).unicode()));
    else
        QCOMPARE(p.rec[6], quint8(0x5C));
}

void TestRadioPort::invalidModeWarns()
{
    TScriptedDialogs dialogs;
    Image img = zeroed();
    const Image before = img;
    Port p(img, true, 0);
    QSignalSpy spy(p.w, SIGNAL(reqClose(QString,bool)));
    // The added item carries no data. An empty QVariant converts to 0, which is the value of audio
    // transit, so the save has to tell a missing value from a real 0. It must refuse with a
    // warning, leave the image alone and keep the window open without a close request.
    p.mode()->modeCombo()->addItem(QStringLiteral("?"));
    p.mode()->modeCombo()->setCurrentIndex(p.mode()->modeCombo()->count() - 1);
    p.save();
    QCOMPARE(dialogs.warnings(), QStringList{"Недопустимое значение параметров"});
    QCOMPARE(dialogs.boxes.at(0).title, QStringLiteral("Радио 1"));
    QCOMPARE(spy.count(), 0);
    QVERIFY(img == before);
    QVERIFY(!p.guard.isNull());
}

void TestRadioPort::audioTransitStore_data()
{
    QTest::addColumn<QString>("storedName");   // empty: none stored, the page's default
    QTest::addColumn<QString>("typed");        // null: nothing typed
    QTest::addColumn<QString>("want");
    QTest::newRow("default") << QString() << QString() << QStringLiteral("АУДИО ТРАНЗИТ");
    QTest::newRow("empty") << QString() << QStringLiteral("") << QString();
    QTest::newRow("15 characters") << QString() << QStringLiteral("123456789012345") << QStringLiteral("123456789012345");
    // All 16 units are filled, so the stored name has no terminator. Only 15 are shown, and the
    // save puts a zero in the last unit.
    QTest::newRow("16 stored units") << QStringLiteral("ABCDEFGHIJKLMNOP") << QString()
                                     << QStringLiteral("ABCDEFGHIJKLMNO");
}

void TestRadioPort::audioTransitStore()
{
    QFETCH(QString, storedName);
    QFETCH(QString, typed);
    QFETCH(QString, want);
    Image img;
    img.fill(0x33);
    quint8 *rec = img.data() + 42;
    // Mode off means the transit page is not there at opening; choosing mode 0 later brings it up
    // with its default name. With a stored name the record starts in mode 0, so the page loads
    // that name instead.
    setWord(rec, 0, 5);
    if (!storedName.isEmpty()) {
        setWord(rec, 0, 0);
        for (int i = 0; i < 16; ++i)
            setWord(rec, 20 + 2 * i, storedName.at(i).unicode());
    }
    Port p(img, true, 0);
    if (storedName.isEmpty())
        p.choose(0);
    // The default name has 13 characters, including the space; a stored one is cut from 16 to 15.
    QCOMPARE(p.page<WDevRadioNtAud>()->nameEdit()->text().size(), storedName.isEmpty() ? 13 : 15);
    // Tests for null, not for empty, because clearing the name is a case of its own and must store
    // 16 zero units.
    if (!typed.isNull())
        p.page<WDevRadioNtAud>()->nameEdit()->setText(typed);
    p.save();
    // Units past the end of the name must be zeroed, not left at the 0x33 fill. The field covers
    // 16 units, offsets 20 to 51, so byte 52 is the first one after it.
    for (int i = 0; i < 16; ++i)
        QCOMPARE(word(rec, 20 + 2 * i), quint16(i < want.size() ? want.at(i).unicode() : 0));
    QCOMPARE(rec[52], quint8(0x33));   // the rest of the block untouched
}

void TestRadioPort::audioTransitModelBytes()
{
    Image img;
    img.fill(0x11);
    quint8 *rec = img.data() + 42;
    setWord(rec, 0, 0);
    Port p(img, true, 0);
    // Before the first store the bytes keep what the record held.
    QCOMPARE(QByteArray(reinterpret_cast<const char *>(rec + 8), 12), QByteArray(12, 0x11));
    p.save();
    // The 12 bytes fill offsets 8 to 19, directly before the name. Opening the window is not
    // enough to write them; the save does, even with nothing edited.
    QCOMPARE(QByteArray(reinterpret_cast<const char *>(rec + 8), 12), QByteArray::fromHex("354D5230464E413932414E41"));
    // Fixes the byte order: 35 4D in memory reads as the word 0x4D35, low byte first.
    QCOMPARE(word(rec, 8), quint16(0x4D35));
    QCOMPARE(word(rec, 18), quint16(0x414E));
}

void TestRadioPort::repeaterDefaults()
{
    Image img = zeroed();
    quint8 *rec = img.data() + 42;
    Port p(img, true, 0);
    p.choose(4);
    p.save();
    QCOMPARE(word(rec, 0), quint16(4));
    // The three lists share this word, one bit each; by default only bit 2 is set.
    QCOMPARE(word(rec, 52), quint16(0x0004));
    QCOMPARE(word(rec, 54), quint16(300));
    QCOMPARE(word(rec, 56), quint16(0));
    const QString name = QStringLiteral("Ретраслятор 1");
    for (int i = 0; i < 16; ++i)
        QCOMPARE(word(rec, 20 + 2 * i), quint16(i < name.size() ? name.at(i).unicode() : 0));
    QCOMPARE(QByteArray(reinterpret_cast<const char *>(rec + 8), 12), QByteArray::fromHex("354D5230464E413932414E41"));
}

void TestRadioPort::repeaterChoices()
{
    Image img = zeroed();
    quint8 *rec = img.data() + 42;
    setWord(rec, 0, 4);
    Port p(img, true, 0);
    WDevRadioNtRep *rep = p.page<WDevRadioNtRep>();
    // findText returns -1 for a text the list does not have, and that would clear the selection,
    // so the texts must match the entries exactly.
    auto pick = [](QComboBox *c, const char *text) { c->setCurrentIndex(c->findText(QString::fromUtf8(text))); };
    pick(rep->flagList(0), "Транзитный");
    pick(rep->flagList(1), "Симплексный");
    pick(rep->flagList(2), "Отключен");
    rep->nameEdit()->setText(QString());
    p.save();
    // Lists 0 and 1 set their bits and list 2 clears the one that is on by default: 1 + 2 = 3.
    QCOMPARE(word(rec, 52), quint16(0x0003));
    for (int i = 0; i < 16; ++i)
        QCOMPARE(word(rec, 20 + 2 * i), quint16(0));
}

void TestRadioPort::repeaterLimits()
{
    Image img = zeroed();
    quint8 *rec = img.data() + 42;
    setWord(rec, 0, 4);
    // Bits 0 and 2 are clear. Bit 1 is read into its list, and bits 3 to 15 have no list, so the
    // save drops them and leaves 0x0002.
    setWord(rec, 52, 0xFFFA);   // bits 1 and 3..15
    setWord(rec, 54, 4000);
    // Not an offered value; the list falls back to the entry saved as 0.
    setWord(rec, 56, 7);
    for (int i = 0; i < 16; ++i)
        setWord(rec, 20 + 2 * i, quint16('a' + i));
    Port p(img, true, 0);
    WDevRadioNtRep *rep = p.page<WDevRadioNtRep>();
    QCOMPARE(rep->csqList()->currentText(), QStringLiteral("Низкий, 0В"));
    QCOMPARE(rep->pttTimer()->value(), 3600);
    QCOMPARE(rep->flagList(1)->currentText(), QStringLiteral("Симплексный"));
    QCOMPARE(rep->nameEdit()->text(), QStringLiteral("abcdefghijklmno"));
    p.save();
    QCOMPARE(word(rec, 56), quint16(0));
    QCOMPARE(word(rec, 54), quint16(3600));
    QCOMPARE(word(rec, 52), quint16(0x0002));
    // Unit 14 is the fifteenth and last one kept, 'a' + 14 = 'o'; the sixteenth, 'p', gives way to
    // the terminator.
    QCOMPARE(word(rec, 20 + 2 * 14), quint16('o'));
    QCOMPARE(word(rec, 20 + 2 * 15), quint16(0));
}

void TestRadioPort::opensFromMainWindow()
{
    resetState();
    openWindow();
    TDevFile img;
    devFileClear(img);
    // The header is filled after the clear, which would otherwise wipe it, and before the image is
    // handed to the documents.
    TDevFileHdr(reinterpret_cast<quint8 *>(&img) + TDevFile_IdentOffset).setDefault(true);
    quint8 *rec = reinterpret_cast<quint8 *>(&img) + 42;
    setWord(rec, 0, 4);
    w->documents().adoptDevImage(reinterpret_cast<const quint8 *>(&img));
    w->winOpen(0x0C00);
    const QString title = QStringLiteral(" K-516NT - Радио - Радио 1 - Параметры");
    QMdiSubWindow *sub = w->windows().find(title);
    // A failed lookup by title gives null, and the cast passes null through, so the check below
    // covers both a missing window and one of the wrong class.
    auto *win = qobject_cast<WDevRadioNt *>(sub);
    QVERIFY(win);
    QCOMPARE(win->windowTitle(), title);
    QVERIFY(win->testAttribute(Qt::WA_DeleteOnClose));
    QVERIFY(qobject_cast<WDevRadioNtRep *>(win->page(1)));
    static_cast<WDevRadioNtRep *>(win->page(1))->pttTimer()->setValue(12);
    QPointer<WDevRadioNt> guard(win);
    win->saveButton()->click();
    // The window goes away through the event loop after the save, so the check polls instead of
    // testing once.
    QTRY_VERIFY(guard.isNull());
    // Reads the documents' own image, not the local one, to show that the edit reached what the
    // application holds.
    QCOMPARE(word(reinterpret_cast<const quint8 *>(&w->documents().devImage()) + 42, 54), quint16(12));
    QVERIFY(closeWindow().isEmpty());
}

QTEST_MAIN(TestRadioPort)
#include "tst_radioport.moc"
