/*
 * Drives the board identity window without a device: each test builds an image in memory, opens
 * WDevBoard on it, works the controls by object name and then reads the image bytes back. The
 * window gets pointers into the image, so the tests can tell what is only shown from what has been
 * stored. Edits stay in the controls until the quit button is clicked, which stores them and emits
 * reqClose. The access level given at opening decides which controls exist, and level 0 writes
 * defaults without showing anything.
 */
#include <QtTest>

#include <QCheckBox>
#include <QDateEdit>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <cstring>
#include <memory>

#include "link/TDevBoard.h"
#include "link/TDevFile.h"
#include "link/TDevFileHdr.h"
#include "link/WDevBoard.h"

// An image with a default header of the edition and a filled identity block.
struct BoardImage
{
    TDevFile img;
    // Works on the bytes of img.ident and has no copy of its own, so later writes to ident show up
    // through it. A copied BoardImage would have a header still tied to the first image.
    TDevFileHdr hdr;

    explicit BoardImage(bool nt)
    {
        // Clearing comes first because setDefault then writes into the same memory through hdr.
        std::memset(&img, 0, sizeof img);
        hdr.attach(reinterpret_cast<quint8 *>(&img.ident));
        hdr.setDefault(nt);
        // The last two bytes, 0x00D8, deliberately differ from what serial 7 would give by the
        // rule in serialEditsMac_data (0x00DD for NT, 0x00DC for LT), so a MAC recomputed without
        // an edit would be noticed.
        const quint8 mac[6] = {0x02, 0x4B, 0x35, 0x16, 0x00, 0xD8};
        std::memcpy(img.board.mac, mac, 6);
        img.board.serial = 7;
        img.board.year = 2019;
        img.board.month = 3;
        img.board.day = 5;
        setText("K-516 board");
    }
    // Copies without a bounds check, so t must fit board.text; the longest text used here is 199
    // bytes. Bytes past the new length keep their old content, and an empty t only sets the length
    // to 0.
    void setText(const QByteArray &t)
    {
        std::memcpy(img.board.text, t.constData(), size_t(t.size()));
        img.board.textLen = quint8(t.size());
    }
    quint8 *block() { return reinterpret_cast<quint8 *>(&img.board); }
    // The window points into this image, so the BoardImage has to outlive it. The tests declare
    // the image first, which destroys it last.
    std::unique_ptr<WDevBoard> open(quint8 level)
    {
        // No parent is passed, which leaves the unique_ptr as sole owner.
        auto w = std::make_unique<WDevBoard>(nullptr, &hdr, block(), level);
        // reqClose carries this title as its first argument, as serialEditsMac checks.
        w->setWindowTitle(QStringLiteral("ID"));
        return w;
    }
};

// Finds a control by type and object name together, and returns null if there is none. The type
// matters: "serial" and "date" name a label at some levels and an editor at others.
template <typename T>
static T *child(QObject *w, const char *name)
{
    return w->findChild<T *>(QLatin1String(name));
}

static QString text(QObject *w, const char *name)
{
    QLabel *l = child<QLabel>(w, name);
    // The marker text makes a missing label fail the comparison instead of dereferencing null.
    return l ? l->text() : QStringLiteral("<none>");
}

class TestDevBoard : public QObject
{
    Q_OBJECT
private slots:
    void labels_data();
    void labels();
    void headerValues();
    void unknownFamilyLeavesModel();
    void serialEditsMac_data();
    void serialEditsMac();
    void quitAtUserLevelStoresOnlyText();
    void untouchedFieldsKeptAsStored_data();
    void untouchedFieldsKeptAsStored();
    void textLimits_data();
    void textLimits();
    void textCutKeepsCursor();
    void textOutsideLatin1();
    void oversizedLengthByte();
    void levelZeroWritesDefaults();
    void textBoxFollowsCheckBox();
};

// Editors appear at levels 3 and 10 but not at 9, so the level is not a simple threshold. The
// button reads "Сохранить" (save) with editors and "Закрыть" (close) without, though text is
// stored in both cases.
void TestDevBoard::labels_data()
{
    QTest::addColumn<int>("level");
    QTest::addColumn<bool>("nt");
    QTest::addColumn<QString>("model");
    QTest::addColumn<bool>("editors");
    QTest::addColumn<QString>("button");
    QTest::newRow("level 1 LT") << 1 << false << "K-516LT" << false << "Закрыть";
    QTest::newRow("level 1 NT") << 1 << true << "K-516NT" << false << "Закрыть";
    QTest::newRow("level 2 NT") << 2 << true << "K-516NT" << false << "Закрыть";
    QTest::newRow("level 3 LT") << 3 << false << "K-516LT" << true << "Сохранить";
    QTest::newRow("level 3 NT") << 3 << true << "K-516NT" << true << "Сохранить";
    QTest::newRow("level 9 NT") << 9 << true << "K-516NT" << false << "Закрыть";
    QTest::newRow("level 10 LT") << 10 << false << "K-516LT" << true << "Сохранить";
}

void TestDevBoard::labels()
{
    QFETCH(int, level);
    QFETCH(bool, nt);
    QFETCH(QString, model);
    QFETCH(bool, editors);
    QFETCH(QString, button);
    BoardImage b(nt);
    auto w = b.open(quint8(level));

    QCOMPARE(text(w.get(), "model"), model);
    QCOMPARE(text(w.get(), "mac"), QStringLiteral("02:4B:35:16:00:D8"));
    QCOMPARE(child<QPushButton>(w.get(), "quit")->text(), button);
    // The size is the same for both editions, even though LT has no MCU rows.
    QCOMPARE(w->size(), QSize(410, 385));
    if (editors) {
        QCOMPARE(child<QSpinBox>(w.get(), "serial")->value(), 7);
        QCOMPARE(child<QSpinBox>(w.get(), "serial")->maximum(), 1000);
        QCOMPARE(child<QDateEdit>(w.get(), "date")->date(), QDate(2019, 3, 5));
        // The editor replaces the label of the same name; both must never exist at once.
        QVERIFY(!child<QLabel>(w.get(), "serial"));
    } else {
        QCOMPARE(text(w.get(), "serial"), QStringLiteral("0007"));
        QCOMPARE(text(w.get(), "date"), QStringLiteral("05.03.2019"));
        QVERIFY(!child<QSpinBox>(w.get(), "serial"));
        QVERIFY(!child<QDateEdit>(w.get(), "date"));
    }
    // MCU rows only in the NT edition.
    QCOMPARE(child<QLabel>(w.get(), "mcu") != nullptr, nt);
    QCOMPARE(child<QLabel>(w.get(), "mcuUid") != nullptr, nt);
    // The captions are searched by their text, so that an MCU caption left behind without its
    // value label is caught in the LT edition.
    bool mcuCaption = false;
    for (QLabel *l : w->findChildren<QLabel *>())
        mcuCaption = mcuCaption || l->text().startsWith(QLatin1String("MCU"));
    QCOMPARE(mcuCaption, nt);
    QCOMPARE(child<QPlainTextEdit>(w.get(), "text")->toPlainText(), QStringLiteral("K-516 board"));
}

// Writes raw header bytes and checks how they are formatted. In a version, the second byte is the
// major number and the two nibbles of the first follow in decimal: 0x3A, 4 gives 4.3.10.
void TestDevBoard::headerValues()
{
    BoardImage b(true);
    quint8 *h = reinterpret_cast<quint8 *>(&b.img.ident);
    h[2] = 0x3A;           // DSP 4.3.10
    h[3] = 4;
    // Four little-endian 16-bit words, shown first word first: 34 12 becomes 1234, CD AB becomes
    // ABCD, and so on.
    const quint8 die[8] = {0x34, 0x12, 0xCD, 0xAB, 0x01, 0x00, 0xEF, 0xBE};
    std::memcpy(h + 4, die, 8);
    // The chip number is shown without leading zeros, so 0x0A0F reads 0xA0F.
    h[12] = 0x0F;          // chip 0x0A0F
    h[13] = 0x0A;
    h[14] = 0x21;          // MCU 5.2.1
    h[15] = 5;
    for (int i = 0; i < 12; ++i)
        h[16 + i] = quint8(i);
    auto w = b.open(1);
    QCOMPARE(text(w.get(), "dsp"), QStringLiteral("4.3.10"));
    QCOMPARE(text(w.get(), "dspDie"), QStringLiteral("0x1234ABCD0001BEEF"));
    QCOMPARE(text(w.get(), "dspChip"), QStringLiteral("0xA0F"));
    QCOMPARE(text(w.get(), "mcu"), QStringLiteral("5.2.1"));
    // The UID is also read as little-endian words: bytes 00 01 02 03 are shown as 0100 0302.
    QCOMPARE(text(w.get(), "mcuUid"), QStringLiteral("0x010003020504070609080B0A"));
}

void TestDevBoard::unknownFamilyLeavesModel()
{
    BoardImage b(true);
    // Family 3 matches neither edition, so the model label keeps its placeholder "-".
    reinterpret_cast<quint8 *>(&b.img.ident)[1] = 3;
    auto w = b.open(1);
    QCOMPARE(text(w.get(), "model"), QStringLiteral("-"));
    // A null header is accepted as well and leaves the same placeholder.
    auto none = std::make_unique<WDevBoard>(nullptr, nullptr, b.block(), 1);
    QCOMPARE(text(none.get(), "model"), QStringLiteral("-"));
}

// The low 16 bits of the MAC become 206 + 2 * serial for LT and one more for NT. NT with 12 gives
// 231 = 0x00E7, and NT with 1000 gives 2207 = 0x089F, which carries into the fifth byte. Boards of
// the two editions thus never share an address.
void TestDevBoard::serialEditsMac_data()
{
    QTest::addColumn<int>("level");
    QTest::addColumn<bool>("nt");
    QTest::addColumn<int>("serial");
    QTest::addColumn<QString>("mac");
    QTest::newRow("level 3 NT 12") << 3 << true << 12 << "02:4B:35:16:00:E7";
    QTest::newRow("level 3 LT 12") << 3 << false << 12 << "02:4B:35:16:00:E6";
    QTest::newRow("level 10 NT 1000") << 10 << true << 1000 << "02:4B:35:16:08:9F";
    QTest::newRow("level 10 LT 0") << 10 << false << 0 << "02:4B:35:16:00:CE";
}

void TestDevBoard::serialEditsMac()
{
    QFETCH(int, level);
    QFETCH(bool, nt);
    QFETCH(int, serial);
    QFETCH(QString, mac);
    BoardImage b(nt);
    auto w = b.open(quint8(level));
    QSignalSpy closed(w.get(), &WDevBoard::reqClose);

    // Every row uses a serial other than the stored 7, because a spin box signals only real
    // changes and the MAC label is updated on an edit.
    child<QSpinBox>(w.get(), "serial")->setValue(serial);
    child<QDateEdit>(w.get(), "date")->setDate(QDate(2024, 12, 31));
    QCOMPARE(text(w.get(), "mac"), mac);
    // Nothing reaches the image before Quit.
    QCOMPARE(b.img.board.serial, quint16(7));
    QCOMPARE(b.img.board.mac[5], quint8(0xD8));

    child<QPushButton>(w.get(), "quit")->click();
    QCOMPARE(closed.count(), 1);
    QCOMPARE(closed.at(0).at(0).toString(), QStringLiteral("ID"));
    QCOMPARE(closed.at(0).at(1).toBool(), true);
    QString stored;
    for (int i = 0; i < 6; ++i)
        stored += (i ? QStringLiteral(":") : QString())
                  + QStringLiteral("%1").arg(b.img.board.mac[i], 2, 16, QLatin1Char('0')).toUpper();
    QCOMPARE(stored, mac);
    QCOMPARE(b.img.board.serial, quint16(serial));
    QCOMPARE(b.img.board.year, quint16(2024));
    QCOMPARE(b.img.board.month, quint8(12));
    QCOMPARE(b.img.board.day, quint8(31));
}

// At level 1 the text is the only thing Quit may change; the identity fields must stay as they
// were.
void TestDevBoard::quitAtUserLevelStoresOnlyText()
{
    BoardImage b(true);
    const TDevBoardId before = b.img.board;
    auto w = b.open(1);
    QSignalSpy closed(w.get(), &WDevBoard::reqClose);
    child<QCheckBox>(w.get(), "editText")->setChecked(true);
    child<QPlainTextEdit>(w.get(), "text")->setPlainText(QStringLiteral("new text"));
    QCOMPARE(b.img.board.textLen, before.textLen);

    child<QPushButton>(w.get(), "quit")->click();
    QCOMPARE(closed.count(), 1);
    QCOMPARE(closed.at(0).at(1).toBool(), true);
    QCOMPARE(b.img.board.textLen, quint8(8));
    QCOMPARE(QByteArray(b.img.board.text, 8), QByteArray("new text"));
    // The first 12 bytes are the MAC (6), serial (2), year (2), month (1) and day (1); the text
    // length lies beyond them.
    QCOMPARE(QByteArray(reinterpret_cast<const char *>(&b.img.board), 12),
             QByteArray(reinterpret_cast<const char *>(&before), 12));
}

void TestDevBoard::untouchedFieldsKeptAsStored_data()
{
    QTest::addColumn<int>("serial");
    QTest::addColumn<int>("year");
    QTest::addColumn<int>("month");
    QTest::addColumn<int>("day");
    // 5000 is above the spin box maximum of 1000, so storing the control's value would silently
    // change the serial.
    QTest::newRow("serial beyond the spin box") << 5000 << 2019 << 3 << 5;
    QTest::newRow("invalid date") << 7 << 2019 << 13 << 40;
    QTest::newRow("zero date") << 7 << 0 << 0 << 0;
}

void TestDevBoard::untouchedFieldsKeptAsStored()
{
    // Save at level 3 with only the text edited: serial, date and MAC stay
    // byte for byte, even where the controls could not show them.
    QFETCH(int, serial);
    QFETCH(int, year);
    QFETCH(int, month);
    QFETCH(int, day);
    BoardImage b(true);
    b.img.board.serial = quint16(serial);
    b.img.board.year = quint16(year);
    b.img.board.month = quint8(month);
    b.img.board.day = quint8(day);
    const TDevBoardId before = b.img.board;
    auto w = b.open(3);
    child<QCheckBox>(w.get(), "editText")->setChecked(true);
    child<QPlainTextEdit>(w.get(), "text")->setPlainText(QStringLiteral("edited"));
    // Only fields the user touched may be written; the controls cannot represent some of these
    // stored values.
    child<QPushButton>(w.get(), "quit")->click();

    QCOMPARE(QByteArray(reinterpret_cast<const char *>(&b.img.board), 12),
             QByteArray(reinterpret_cast<const char *>(&before), 12));
    QCOMPARE(b.img.board.textLen, quint8(6));

    // Touching the date alone stores the date, still not serial or MAC.
    auto w2 = b.open(3);
    child<QDateEdit>(w2.get(), "date")->setDate(QDate(2024, 1, 2));
    child<QPushButton>(w2.get(), "quit")->click();
    QCOMPARE(b.img.board.serial, quint16(serial));
    QCOMPARE(QByteArray(reinterpret_cast<const char *>(b.img.board.mac), 6),
             QByteArray(reinterpret_cast<const char *>(before.mac), 6));
    QCOMPARE(b.img.board.year, quint16(2024));
    QCOMPARE(b.img.board.day, quint8(2));
}

// Up to 199 characters are left alone, but a longer text is cut to 198, not 199. That is why both
// 199 and 200 have a row.
void TestDevBoard::textLimits_data()
{
    QTest::addColumn<int>("typed");
    QTest::addColumn<int>("kept");
    QTest::newRow("198") << 198 << 198;
    QTest::newRow("199 stays whole") << 199 << 199;
    QTest::newRow("200 cut to 198") << 200 << 198;
    QTest::newRow("250 pasted") << 250 << 198;
}

void TestDevBoard::textLimits()
{
    QFETCH(int, typed);
    QFETCH(int, kept);
    BoardImage b(false);
    b.setText(QByteArray());
    auto w = b.open(1);
    auto *edit = child<QPlainTextEdit>(w.get(), "text");
    // Inserting from code works although the box is disabled until its check box is ticked.
    edit->insertPlainText(QString(typed, QLatin1Char('a')));
    QCOMPARE(edit->toPlainText().size(), kept);

    child<QPushButton>(w.get(), "quit")->click();
    QCOMPARE(int(b.img.board.textLen), kept);
    QCOMPARE(QByteArray(b.img.board.text, kept), QByteArray(kept, 'a'));
}

void TestDevBoard::textCutKeepsCursor()
{
    BoardImage b(false);
    // Starts at the longest text that is not cut, so a single further character triggers the cut.
    b.setText(QByteArray(199, 'b'));
    auto w = b.open(1);
    auto *edit = child<QPlainTextEdit>(w.get(), "text");
    QTextCursor c = edit->textCursor();
    c.setPosition(10);
    edit->setTextCursor(c);
    edit->insertPlainText(QStringLiteral("x"));   // 200 characters, cursor at 11
    // The cut takes characters off the end. Replacing the whole text instead would send the cursor
    // back to the start.
    QCOMPARE(edit->toPlainText().size(), 198);
    QCOMPARE(edit->textCursor().position(), 11);
    QCOMPARE(edit->toPlainText().at(10), QLatin1Char('x'));
}

void TestDevBoard::textOutsideLatin1()
{
    BoardImage b(false);
    auto w = b.open(1);
    child<QPlainTextEdit>(w.get(), "text")->setPlainText(QStringLiteral("Пé1"));
    child<QPushButton>(w.get(), "quit")->click();
    QCOMPARE(b.img.board.textLen, quint8(3));
    // Each character takes one byte: П has no Latin-1 code and becomes '?', é becomes 0xE9. The
    // literal is split because "\xE91" would be read as one hex escape.
    QCOMPARE(QByteArray(b.img.board.text, 3), QByteArray("?\xE9" "1"));
}

void TestDevBoard::oversizedLengthByte()
{
    // A length byte from a file or the flash may claim more than the block holds.
    BoardImage b(true);
    std::memset(b.img.board.text, 'z', sizeof b.img.board.text);
    b.img.board.textLen = 255;
    // Markers outside the board block; they must survive the save.
    b.img.reserved2[0] = 'R';
    b.img.reserved2[1] = 'R';
    auto w = b.open(1);
    QCOMPARE(child<QPlainTextEdit>(w.get(), "text")->toPlainText(), QString(199, QLatin1Char('z')));
    child<QPushButton>(w.get(), "quit")->click();
    // Quit corrects the length from 255 to 199 even though the text was not edited.
    QCOMPARE(b.img.board.textLen, quint8(199));
    QCOMPARE(b.img.reserved2[0], quint8('R'));
    QCOMPARE(b.img.reserved2[1], quint8('R'));
}

// Level 0 resets the MAC ending, serial, date and text length inside the constructor, without user
// action or a reqClose signal.
void TestDevBoard::levelZeroWritesDefaults()
{
    BoardImage b(true);
    // The date is taken before and after construction, so the test also passes when midnight falls
    // in between.
    const QDate before = QDate::currentDate();
    WDevBoard *w = new WDevBoard(nullptr, &b.hdr, b.block(), 0);
    const QDate after = QDate::currentDate();
    QSignalSpy closed(w, &WDevBoard::reqClose);
    QVERIFY(!w->isVisible());
    QVERIFY(!w->testAttribute(Qt::WA_DeleteOnClose));
    // Lets events posted by the constructor run, so that a delayed close request would be counted
    // too.
    QCoreApplication::processEvents();
    delete w;   // the caller deletes it; it must still be alive here
    QCOMPARE(closed.count(), 0);

    const quint8 mac[6] = {0x02, 0x4B, 0x35, 0x16, 0, 0};
    QCOMPARE(QByteArray(reinterpret_cast<const char *>(b.img.board.mac), 6),
             QByteArray(reinterpret_cast<const char *>(mac), 6));
    QCOMPARE(b.img.board.serial, quint16(0));
    QCOMPARE(b.img.board.textLen, quint8(0));
    const QDate d(b.img.board.year, b.img.board.month, b.img.board.day);
    QVERIFY(d == before || d == after);
    // Only the length is reset; the old characters remain in the block.
    QCOMPARE(QByteArray(b.img.board.text, 11), QByteArray("K-516 board"));
}

// The check box, initially clear, must both unlock the text box and lock it again.
void TestDevBoard::textBoxFollowsCheckBox()
{
    BoardImage b(false);
    auto w = b.open(1);
    auto *edit = child<QPlainTextEdit>(w.get(), "text");
    auto *check = child<QCheckBox>(w.get(), "editText");
    QVERIFY(!edit->isEnabled());
    QVERIFY(!check->isChecked());
    check->setChecked(true);
    QVERIFY(edit->isEnabled());
    check->setChecked(false);
    QVERIFY(!edit->isEnabled());
}

// Widgets need a QApplication, which this macro creates, unlike the APPLESS variant.
QTEST_MAIN(TestDevBoard)
#include "tst_devboard.moc"
