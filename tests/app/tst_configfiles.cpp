// Controller and terminal configuration files: reader checks, save, save as,
// the recent-file list, the start-up load and closing a configuration.
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QDockWidget>
#include <QFile>
#include <QMessageBox>
#include <QPushButton>
#include <QScopedPointer>
#include <QSignalSpy>
#include <QSettings>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <cstring>
#include <unistd.h>

#include "tests/support/TSimUsb.h"
#include "app/CDevTree.h"
#include "app/CLogEdit.h"
#include "app/TEngineFeed.h"
#include "app/TK526.h"
#include "link/TCrc16.h"
#include "terminal/engine/TTermNetCfgText.h"
#include "terminal/panels/WTerm.h"
#include "terminal/engine/TThreadNet.h"
#include "terminal/engine/WAudOut.h"
#include "tests/support/TNetTestSetup.h"
#include "tests/support/TConnectWarnings.h"
#include "tests/support/TEngineWatch.h"
#include "tests/support/TMainWindowFixture.h"
#include "tests/support/TScriptedDialogs.h"

namespace {

// Tests how the main window loads, saves, replaces and closes its two configuration kinds, a
// controller image and a terminal image. The helpers build binary images with a checksum made by
// this shared object, and the tests feed them in through files or straight into the documents. For
// each row a fresh temporary folder and window are set up, and scripted dialogs stand in for the
// user, recording what was asked. Results are then read from the files, the log, the stored recent
// list and the calls reaching the engines. The start-up tests replace the window, because the
// terminal file is looked for in the current folder while the window is being constructed.
const TCrc16 crc;

// Stores the checksum of everything after the first two bytes into those two bytes, low byte
// first. The sum does not cover itself, so sealing twice gives the same result. It has to be the
// last change to an image, since altering any later byte makes the stored sum stale.
void seal(QByteArray &b)
{
    // With fewer than two bytes there is no room for the sum, and the unsigned length below would
    // wrap round to a huge value.
    if (b.size() < 2)
        return;
    const quint16 sum = crc.crc16(reinterpret_cast<const quint8 *>(b.constData()) + 2, unsigned(b.size() - 2));
    b[0] = char(sum & 0xFF);
    b[1] = char(sum >> 8);
}

// Builds a synthetic image: checksum in bytes 0 and 1, kind in bytes 4 to 7, patterned filler from
// byte 16 up to the last two bytes, zeros elsewhere. Pass sealed as false when the caller still
// has fields to change and will seal afterwards.
QByteArray image(int size, quint32 kind, bool sealed = true)
{
    QByteArray b(size, '\0');
    // A shorter image has no complete kind field. The 7-byte case of the reader test relies on
    // being able to build one without writing past the end.
    if (size >= 8)
        std::memcpy(b.data() + 4, &kind, 4);
    // The filler varies with position, so shifted or swapped data shows up in byte comparisons.
    // Values wrap at 256: byte 16 holds 112, while byte 37 would be 259 and holds 3. In an 8-byte
    // image the loop does not run.
    for (int i = 16; i < size - 2; ++i)
        b[i] = char(i * 7);
    if (sealed)
        seal(b);
    return b;
}

// Gives a controller image the reader accepts: filler first, then a default identification header
// for the chosen edition, then the serial number. True stands for NT and false for LT; tests use
// the serial to tell two images apart or to check the proposed file name.
QByteArray controllerFile(bool nt, quint16 serial = 0)
{
    // Left unsealed because the header and serial are still to be written; the seal at the end
    // covers them.
    QByteArray b = image(TDevFile_Size, 0, false);
    TDevFile img;
    std::memcpy(&img, b.constData(), sizeof img);
    // The header object works directly on the bytes of img at the identification offset, so its
    // defaults land in the image without being copied back.
    TDevFileHdr(reinterpret_cast<quint8 *>(&img) + TDevFile_IdentOffset).setDefault(nt);
    img.board.serial = serial;
    b = QByteArray(reinterpret_cast<const char *>(&img), sizeof img);
    seal(b);
    return b;
}

// A terminal image with patterned filler instead of meaningful settings, enough for tests of file
// handling. Tests that check what each channel receives use loopbackTerminalFile() instead.
QByteArray terminalFile()
{
    return image(TTermFile_Size, 1);
}

// Creates or truncates the file and reports success only when every byte was accepted, so callers
// wrap it in QVERIFY before depending on the file.
bool writeFile(const QString &path, const QByteArray &data)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(data) == data.size();
}

// A file that cannot be opened gives the same empty array as an empty file. Comparing with a full
// image therefore also proves that the file exists.
QByteArray readFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QStringList logLines(TK526 &w)
{
    return w.logView()->toPlainText().split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

// Looks for a line whose text after the arrow is exactly the one given, ignoring whatever precedes
// the arrow. Matching the end of the line means an entry with extra words after the text does not
// count.
bool logHas(TK526 &w, const QString &text)
{
    for (const QString &l : logLines(w))
        if (l.endsWith(QStringLiteral("-> ") + text))
            return true;
    return false;
}

// Runs the scope with an ordinary user's rights when the test runs as the
// superuser (the saved user id keeps the way back).
class TUnprivileged
{
public:
    TUnprivileged() : root(geteuid() == 0)
    {
        // Real and effective ids change while the saved id stays 0; that saved id is what permits
        // the return in the destructor. Group ids are left alone, so a folder meant to be closed
        // to this user must deny writing to its group as well.
        if (root && setresuid(Nobody, Nobody, 0) != 0)
            qFatal("cannot take an ordinary user's rights");
    }
    // Rights come back when the scope ends, also when a failed check returns early from the test.
    // A failure here aborts the run, as later tests would otherwise continue with the wrong user.
    ~TUnprivileged()
    {
        if (root && setresuid(0, 0, 0) != 0)
            qFatal("cannot return to the superuser");
    }

private:
    static const uid_t Nobody = 65534;
    // Decided once at construction, because the effective id is no longer 0 by the time the
    // destructor runs.
    bool root;
};

// Eight enabled channels on 127.0.0.1, output n with a buffer of n + 2 frames.
QByteArray loopbackTerminalFile(const QString &prefix)
{
    TTermFile t;
    // Clears padding and unset fields too, so that two calls with the same prefix give identical
    // bytes and memcmp on the records is meaningful.
    std::memset(&t, 0, sizeof t);
    t.kind = TDevFile_KindTerminal;
    // Each channel gets its own values so that a mix-up shows: channel 0 is named prefix plus 1
    // and has 2 frames, channel 7 is named prefix plus 8 and has 9 frames.
    for (int ch = 0; ch < 8; ++ch) {
        t.net[ch] = TNetTestSetup::cfg(quint16(40000 + ch), prefix + QString::number(ch + 1));
        t.out[ch].frames = quint16(ch + 2);
    }
    t.inp.coding = 11;
    QByteArray b(reinterpret_cast<const char *>(&t), sizeof t);
    seal(b);
    return b;
}

// What the engines hear when a whole configuration is handed to them.
QStringList wholeConfig()
{
    // The order matters, since tests compare whole lists. Each channel contributes its output and
    // then its network settings, and the input follows once with channel -1. That makes 8 * 2 + 1
    // = 17 entries, with the network call of channel ch at index 2 * ch + 1.
    QStringList want;
    for (int ch = 0; ch < 8; ++ch)
        want << QStringLiteral("setOutCfg%1").arg(ch) << QStringLiteral("setCfg%1").arg(ch);
    return want << QStringLiteral("setInpCfg-1");
}

// Reads the stored setting on each call instead of the menu, so tests see what a save has
// persisted. A missing key gives an empty list.
QStringList recent()
{
    return QSettings().value(QStringLiteral("recentFileList")).toStringList();
}

} // namespace

// Qt Test calls the private slots by itself. init() and cleanup() run around each test function
// and again for each data row, and a slot ending in _data supplies the rows for the slot of the
// same name. The fixture base holds the window w that the tests act on and sometimes replace.
class TestConfigFiles : public QObject, private TMainWindowFixture
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void reader_data();
    void reader();
    void replaceQuestion();
    void saveAndReadBack_data();
    void saveAndReadBack();
    void saveAsksBetweenKinds();
    void firstSaveExtension_data();
    void firstSaveExtension();
    void saveAsProposals_data();
    void saveAsProposals();
    void saveAsExtension();
    void saveAsRefusesKindNotLoaded();
    void saveAsProposal_data();
    void saveAsProposal();
    void saveAsAsksBeforeReplacing_data();
    void saveAsAsksBeforeReplacing();
    void questionBoxDefaultButton_data();
    void questionBoxDefaultButton();
    void failedWriteKeepsOldFile();
    void saveIntoReadOnlyFolder();
    void recentList();
    void recentFileHandsSettingsOnce();
    void startup_data();
    void startup();
    void startupHandsSettingsOnce();
    void startupHandOffDroppedOnClose();
    void startupHandOffFallback_data();
    void startupHandOffFallback();
    void closing();

private:
    // Owned here; made in init() and deleted in cleanup(), so files from one row cannot influence
    // the next.
    QTemporaryDir *dir = nullptr;
    // Valid only between init() and cleanup(), as it dereferences dir. The name may contain a
    // subfolder, but the subfolder is not created.
    QString path(const QString &name) const { return dir->filePath(name); }
};

void TestConfigFiles::initTestCase()
{
    setUpCase();
}

void TestConfigFiles::cleanupTestCase()
{
    tearDownCase();
}

void TestConfigFiles::init()
{
    // The reset comes before the window is opened because a new window takes over stored state,
    // such as the recent list, when it is built.
    resetState();
    dir = new QTemporaryDir;
    QVERIFY(dir->isValid());
    openWindow();
}

void TestConfigFiles::cleanup()
{
    // The window is closed while its folder still exists. The warnings are kept and compared last,
    // because QCOMPARE returns on failure and would otherwise skip deleting the folder.
    const QStringList warnings = closeWindow();
    delete dir;
    dir = nullptr;
    QCOMPARE(warnings, QStringList());
}

void TestConfigFiles::reader_data()
{
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<QString>("ending");   // empty: loads
    QTest::addColumn<int>("kind");         // loaded kind
    const QString damaged = " поврежден.";
    const QString unsupported = " не соответствует поддерживаемым типам устройств.";
    QTest::newRow("empty") << QByteArray() << damaged << -1;
    QTest::newRow("7 bytes") << image(7, 0) << damaged << -1;
    // Images from image() carry a correct checksum, so these rows are refused for their size or
    // kind alone. An unknown kind gets its own message even in an 8-byte file, while a known kind
    // with the wrong size counts as damaged.
    QTest::newRow("8 bytes kind 7") << image(8, 7) << unsupported << -1;
    QTest::newRow("8 bytes kind 0") << image(8, 0) << damaged << -1;
    QTest::newRow("2432 bytes kind 1") << image(TDevFile_Size, 1) << damaged << -1;
    QTest::newRow("2432 bytes kind 2") << image(TDevFile_Size, 2) << unsupported << -1;
    QTest::newRow("2180 bytes kind 0") << image(TTermFile_Size, 0) << damaged << -1;
    QByteArray longer = terminalFile() + QByteArray(2, '\0');
    QTest::newRow("tcd plus 2 bytes") << longer << damaged << -1;
    QByteArray resealed = terminalFile() + QByteArray(2, '\0');
    // With the checksum made right again for the longer data, only the length is left to betray
    // the file. The row before this one leaves the old sum in place.
    seal(resealed);
    QTest::newRow("tcd plus 2 bytes resealed") << resealed << damaged << -1;
    // Covers both checksum bytes, the first byte under the checksum, the middle (1216) and the
    // last (2431). Bytes 4 to 7 are avoided: a flip there would change the kind and could bring
    // the other message.
    for (int pos : {0, 1, 2, int(TDevFile_Size) / 2, int(TDevFile_Size) - 1}) {
        QByteArray flipped = controllerFile(true);
        flipped[pos] = char(flipped.at(pos) ^ 0x10);
        QTest::addRow("flipped byte %d", pos) << flipped << damaged << -1;
    }
    // One mebibyte of 0x55 would read as kind 0x55555555, which no row supports, yet the expected
    // message is the one for damage. The unsupported kind must not win for an oversized file.
    QTest::newRow("huge") << QByteArray(1 << 20, '\x55') << damaged << -1;
    QTest::newRow("valid LT") << controllerFile(false) << QString() << 0;
    QTest::newRow("valid NT") << controllerFile(true) << QString() << 0;
    QTest::newRow("valid terminal") << terminalFile() << QString() << 1;
}

void TestConfigFiles::reader()
{
    QFETCH(QByteArray, data);
    QFETCH(QString, ending);
    QFETCH(int, kind);
    // Has to exist before the read, so that message boxes are recorded and answered here instead
    // of blocking the test.
    TScriptedDialogs dialogs;
    const QString file = path(QStringLiteral("config.bin"));
    QVERIFY(writeFile(file, data));
    // The window may already have logged its own start-up load; clearing lets the refusal branch
    // demand an empty log.
    w->logView()->clear();
    const bool ok = w->documents().read(file, false);
    QCOMPARE(ok, ending.isEmpty());
    if (!ok) {
        // A refusal must show exactly one warning and leave no trace: both images stay empty,
        // nothing is logged and saving stays disabled.
        QCOMPARE(dialogs.warnings(), QStringList{QStringLiteral("Файл ") + file + ending});
        QCOMPARE(dialogs.boxes.at(0).title, w->windowTitle());
        QCOMPARE(w->documents().devImage().kind, quint32(TDevFile_KindNone));
        QCOMPARE(w->documents().termImage().kind, quint32(TDevFile_KindNone));
        QVERIFY(w->logView()->toPlainText().isEmpty());
        QVERIFY(!w->action(TK526::ActSave)->isEnabled());
        return;
    }
    QVERIFY(dialogs.boxes.isEmpty());
    const QString word = kind == 0 ? QStringLiteral("контроллера K-516") : QStringLiteral("терминала T-526");
    QVERIFY(logHas(*w, QStringLiteral("Открыт файл ") + word + QStringLiteral(": ") + file + QStringLiteral(" (")
                           + QString::number(data.size()) + QStringLiteral(" байт)")));
    if (kind == 0) {
        // The image in memory must equal the file byte for byte, checksum included.
        QCOMPARE(QByteArray(reinterpret_cast<const char *>(&w->documents().devImage()), TDevFile_Size), data);
        QCOMPARE(w->documents().fileName(true), file);
        QVERIFY(w->dock(TK526::DockDev)->isVisibleTo(w));
    } else {
        QCOMPARE(QByteArray(reinterpret_cast<const char *>(&w->documents().termImage()), TTermFile_Size), data);
        QCOMPARE(w->documents().fileName(false), file);
        QVERIFY(logHas(*w, QStringLiteral("Загружена конфигурация терминала управления радиостанциями")));
    }
    QVERIFY(w->action(TK526::ActSave)->isEnabled());
    QVERIFY(recent().isEmpty());    // opening does not touch the list
}

void TestConfigFiles::replaceQuestion()
{
    TScriptedDialogs dialogs;
    const QString a = path(QStringLiteral("a.kcd")), b = path(QStringLiteral("b.kcd"));
    QVERIFY(writeFile(a, controllerFile(false)));
    QVERIFY(writeFile(b, controllerFile(true)));
    QVERIFY(w->documents().read(a, false));
    // Answers are button indexes into the list the box shows, so 1 is the second button. The
    // question appears only because a configuration of the same kind is already loaded; the first
    // read asks nothing.
    dialogs.answers = {1};   // "&Нет"
    QVERIFY(!w->documents().read(b, false));
    QCOMPARE(dialogs.boxes.last().text, QStringLiteral("Заменить текущую конфигурацию контроллера K-516"));
    QCOMPARE(dialogs.boxes.last().buttons, (QStringList{"&Да", "&Нет"}));
    QCOMPARE(w->documents().header().edition(), 0);
    QCOMPARE(w->documents().fileName(true), a);
    // The opening is logged although the replacement was declined, so this log line does not prove
    // that the file's content was taken over.
    QVERIFY(logHas(*w, QStringLiteral("Открыт файл контроллера K-516: ") + b + QStringLiteral(" (2432 байт)")));
    dialogs.answers = {0};   // "&Да"
    QVERIFY(w->documents().read(b, false));
    QCOMPARE(w->documents().header().edition(), 1);
    QCOMPARE(w->documents().fileName(true), b);
    QCOMPARE(w->dock(TK526::DockDev)->windowTitle(), QStringLiteral(" K-516NT"));
}

void TestConfigFiles::saveAndReadBack_data()
{
    QTest::addColumn<bool>("controller");
    QTest::newRow("controller") << true;
    QTest::newRow("terminal") << false;
}

void TestConfigFiles::saveAndReadBack()
{
    QFETCH(bool, controller);
    TScriptedDialogs dialogs;
    const QByteArray source = controller ? controllerFile(true, 37) : terminalFile();
    QByteArray unsealed = source;
    // The checksum is wiped before the image is handed over, so the file can only equal source if
    // saving calculates the sum itself.
    unsealed[0] = unsealed[1] = 0;
    if (controller)
        w->documents().adoptDevImage(reinterpret_cast<const quint8 *>(unsealed.constData()));
    else
        w->documents().adoptTermImage(reinterpret_cast<const quint8 *>(unsealed.constData()));
    const QString file = path(controller ? QStringLiteral("saved.kcd") : QStringLiteral("saved.tcd"));
    dialogs.fileNames = QStringList{file};
    w->save();   // no file yet: asks for a name
    QCOMPARE(dialogs.boxes.size(), 1);
    QCOMPARE(dialogs.boxes.at(0).kind, QStringLiteral("save"));
    QCOMPARE(dialogs.boxes.at(0).title, QStringLiteral("Сохранить файл"));
    // For a recorded file dialog, buttons holds the proposed name at index 0 and the filter at
    // index 1. The filter of this first save ends in two semicolons, unlike the one saveAs()
    // passes.
    QCOMPARE(dialogs.boxes.at(0).buttons.at(1),
             controller ? QStringLiteral("файл контроллера (*.kcd);;") : QStringLiteral("файл терминала (*.tcd);;"));
    const QByteArray written = readFile(file);
    QCOMPARE(written, source);       // the CRC went into the file ...
    // Saving also seals the image held in memory, so memory and file stay identical. The
    // comparison reads from whichever document was saved.
    const quint8 *mem = controller ? reinterpret_cast<const quint8 *>(&w->documents().devImage())
                                   : reinterpret_cast<const quint8 *>(&w->documents().termImage());
    QCOMPARE(QByteArray(reinterpret_cast<const char *>(mem), written.size()), written);   // ... and the image
    // The letters before the numbers are Cyrillic here, while the messages for opening a file use
    // Latin ones. They look alike but do not compare equal, so the strings cannot be shared.
    const QString word = controller ? QStringLiteral("контроллера К-516") : QStringLiteral("терминала Т-526");
    QCOMPARE(w->statusBar()->currentMessage(), QStringLiteral("Файл ") + word + QStringLiteral(" сохранен"));
    QVERIFY(logHas(*w, QStringLiteral("Конфигурация ") + word + QStringLiteral("(") + QString::number(written.size())
                           + QStringLiteral(" байт) записана в файл: ") + file));
    QCOMPARE(recent(), QStringList{file});
    QCOMPARE(w->windowFilePath(), file);
    // A second save writes to the same file without asking, with the same bytes.
    w->save();
    // The count is still 1, which shows that the second save used the remembered file name instead
    // of opening the dialog again.
    QCOMPARE(dialogs.boxes.size(), 1);
    QCOMPARE(readFile(file), source);
    // Another main window reads it back.
    TK526 other;
    QVERIFY(other.documents().read(file, false));
    QCOMPARE(dialogs.warnings(), QStringList());
}

void TestConfigFiles::saveAsksBetweenKinds()
{
    TScriptedDialogs dialogs;
    const QByteArray dev = controllerFile(true), term = terminalFile();
    w->documents().adoptDevImage(reinterpret_cast<const quint8 *>(dev.constData()));
    w->documents().adoptTermImage(reinterpret_cast<const quint8 *>(term.constData()));
    // Cancelling must end the save at once: one box is recorded and no file dialog follows.
    dialogs.answers = {2};   // "Отмена"
    w->save();
    QCOMPARE(dialogs.boxes.size(), 1);
    QCOMPARE(dialogs.boxes.at(0).text, QStringLiteral("Сохранить конфигурацию ?"));
    QCOMPARE(dialogs.boxes.at(0).buttons, (QStringList{"Контроллера", "Терминала", "Отмена"}));
    dialogs.answers = {1};
    dialogs.fileNames = QStringList{path(QStringLiteral("t.tcd"))};
    w->save();
    // The answer alone selects the terminal image; the controller image, which is loaded too, must
    // not end up in the file.
    QCOMPARE(readFile(path(QStringLiteral("t.tcd"))), term);
}

void TestConfigFiles::firstSaveExtension_data()
{
    QTest::addColumn<bool>("controller");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("written");
    QTest::addColumn<bool>("replaced");   // a file of the completed name was there
    QTest::newRow("controller, bare") << true << "nt10" << "nt10.kcd" << false;
    QTest::newRow("terminal, bare") << false << "Terminal" << "Terminal.tcd" << false;
    QTest::newRow("x.bin kept") << true << "x.bin" << "x.bin" << false;
    // The dot belongs to the folder. Looking for an extension in the whole path would wrongly take
    // the name as complete, so only the last part may be examined.
    QTest::newRow("dotted folder, bare name") << false << "d.d/name" << "d.d/name.tcd" << false;
    QTest::newRow("bare over an existing file") << true << "old" << "old.kcd" << true;
}

// The first "Сохранить" of a new configuration: a name typed without an
// extension gets its kind's, so that Open's filter (and, for the terminal,
// the next start) finds the file again; a file the completed name would
// replace is asked about first, and "Нет" keeps it.
void TestConfigFiles::firstSaveExtension()
{
    QFETCH(bool, controller);
    QFETCH(QString, typed);
    QFETCH(QString, written);
    QFETCH(bool, replaced);
    TScriptedDialogs dialogs;
    QVERIFY(QDir().mkpath(path(QStringLiteral("d.d"))));
    // Serial 99 makes this file differ from a new default configuration, so an unwanted overwrite
    // is visible in the bytes.
    const QByteArray other = controllerFile(true, 99);
    if (replaced)
        QVERIFY(writeFile(path(written), other));
    if (controller)
        w->newConfig().newDevConfig(true);
    else
        w->newConfig().newTermConfig();
    // A new configuration has no file name, which is what makes save() open the dialog below.
    QVERIFY(w->documents().fileName(controller).isEmpty());
    dialogs.fileNames = QStringList{path(typed)};
    w->save();
    QCOMPARE(dialogs.boxes.at(0).kind, QStringLiteral("save"));
    // The dialog itself is told the suffix, for its own overwrite question.
    const QString suffix = controller ? QStringLiteral("kcd") : QStringLiteral("tcd");
    // No answer is scripted for this row, so the second box is left by Escape, which means no. The
    // old bytes, the empty file name and the empty recent list together show that the save was
    // dropped entirely.
    if (replaced) {
        QCOMPARE(dialogs.boxes.size(), 2);
        QCOMPARE(dialogs.boxes.at(1).text,
                 QStringLiteral("Файл ") + path(written) + QStringLiteral(" уже существует.\nЗаменить его?"));
        QCOMPARE(readFile(path(written)), other);   // "Нет", the scripted Escape
        QVERIFY(w->documents().fileName(controller).isEmpty());
        QVERIFY(recent().isEmpty());
        QCOMPARE(dialogs.boxes.at(0).suffix, suffix);
        return;
    }
    QCOMPARE(dialogs.boxes.size(), 1);
    QCOMPARE(dialogs.warnings(), QStringList());
    QCOMPARE(w->documents().fileName(controller), path(written));
    QCOMPARE(recent(), QStringList{path(written)});
    const quint8 *mem = controller ? reinterpret_cast<const quint8 *>(&w->documents().devImage())
                                   : reinterpret_cast<const quint8 *>(&w->documents().termImage());
    const QByteArray bytes = readFile(path(written));
    QCOMPARE(bytes.size(), controller ? int(TDevFile_Size) : int(TTermFile_Size));
    QCOMPARE(QByteArray(reinterpret_cast<const char *>(mem), bytes.size()), bytes);
    // Open's first filter shows it.
    const QString shown = controller ? QStringLiteral("*.kcd") : QStringLiteral("*.tcd");
    // Lists the folder with the filter of the kind and expects the new file in it. The kept name
    // x.bin is the one exception, since an extension the user typed is not replaced.
    QCOMPARE(QFileInfo(path(written)).dir().entryList({shown}, QDir::Files).contains(QFileInfo(written).fileName()),
             written != QLatin1String("x.bin"));
    QCOMPARE(dialogs.boxes.at(0).suffix, suffix);
}

void TestConfigFiles::saveAsProposals_data()
{
    QTest::addColumn<int>("what");   // 0 NT 37, 1 LT 0, 2 terminal, 3 both
    QTest::addColumn<QString>("proposal");
    QTest::addColumn<QString>("filter");
    // A controller proposal is made of the edition and the serial number: NT with serial 37 gives
    // K516NT-37. With both kinds loaded it is not yet known which one will be saved, so the
    // proposal is empty and both filters are offered.
    QTest::newRow("NT 37") << 0 << "K516NT-37" << "файл контроллера (*.kcd)";
    QTest::newRow("LT 0") << 1 << "K516LT-0" << "файл контроллера (*.kcd)";
    QTest::newRow("terminal") << 2 << "Terminal" << "файл терминала (*.tcd)";
    QTest::newRow("both") << 3 << "" << "файл контроллера (*.kcd);;файл терминала (*.tcd)";
}

void TestConfigFiles::saveAsProposals()
{
    QFETCH(int, what);
    QFETCH(QString, proposal);
    QFETCH(QString, filter);
    TScriptedDialogs dialogs;
    // Only row 0 carries serial 37; rows 0 and 3 use the NT edition. For the terminal row the
    // controller image is built but not handed to the window.
    const QByteArray dev = controllerFile(what == 0 || what == 3, what == 0 ? 37 : 0);
    const QByteArray term = terminalFile();
    if (what != 2)
        w->documents().adoptDevImage(reinterpret_cast<const quint8 *>(dev.constData()));
    if (what >= 2)
        w->documents().adoptTermImage(reinterpret_cast<const quint8 *>(term.constData()));
    w->saveAs();   // cancelled: nothing written
    QCOMPARE(dialogs.boxes.size(), 1);
    // The first two letters of this title are Latin and the rest Cyrillic, written as escapes to
    // make that visible. The title used by save() looks the same but is a different string.
    QCOMPARE(dialogs.boxes.at(0).title, QString::fromUtf8("Co\u0445\u0440\u0430\u043d\u0438\u0442\u044c \u0444\u0430\u0439\u043b"));
    QCOMPARE(dialogs.boxes.at(0).buttons, (QStringList{proposal, filter}));
    QVERIFY(recent().isEmpty());
}

void TestConfigFiles::saveAsExtension()
{
    TScriptedDialogs dialogs;
    const QByteArray dev = controllerFile(true), term = terminalFile();
    // One kind loaded: written under any name without asking.
    w->documents().adoptDevImage(reinterpret_cast<const quint8 *>(dev.constData()));
    dialogs.fileNames = QStringList{path(QStringLiteral("one.KCD"))};
    w->saveAs();
    // With one kind loaded there is nothing to choose, so the upper-case extension is kept and no
    // second box appears.
    QCOMPARE(readFile(path(QStringLiteral("one.KCD"))), dev);
    QCOMPARE(dialogs.boxes.size(), 1);
    // Both loaded: the extension is case-sensitive, "abc" or ".KCD" asks.
    w->documents().adoptTermImage(reinterpret_cast<const quint8 *>(term.constData()));
    // Clearing the record lets the following checks count boxes from zero for each save.
    dialogs.boxes.clear();
    dialogs.fileNames = QStringList{path(QStringLiteral("two.TCD"))};
    // The buttons are controller and then terminal, so 1 picks the terminal. The typed extension
    // did not decide the kind, but it is kept in the name.
    dialogs.answers = {1};
    w->saveAs();
    QCOMPARE(dialogs.boxes.size(), 2);
    QCOMPARE(dialogs.boxes.at(1).kind, QStringLiteral("question"));
    QCOMPARE(readFile(path(QStringLiteral("two.TCD"))), term);
    QCOMPARE(w->documents().fileName(false), path(QStringLiteral("two.TCD")));
    dialogs.boxes.clear();
    dialogs.fileNames = QStringList{path(QStringLiteral("abc"))};
    dialogs.answers = {0};
    w->saveAs();
    // The kind is known only after the answer, and the missing extension is added then: abc
    // becomes abc.kcd.
    QCOMPARE(readFile(path(QStringLiteral("abc.kcd"))), dev);
    QVERIFY(!recent().isEmpty());
    QCOMPARE(recent().first(), path(QStringLiteral("abc.kcd")));
    // The menu shows a number as the keyboard mnemonic and the bare file name; the full path is
    // kept in the data of the action.
    QCOMPARE(w->recentAction(0)->text(), QStringLiteral("&1 abc.kcd"));
    QVERIFY(w->recentAction(0)->isVisible());
    QVERIFY(w->recentSeparator()->isVisible());
    // ".tcd" with both loaded writes the terminal without asking.
    dialogs.boxes.clear();
    dialogs.fileNames = QStringList{path(QStringLiteral("x.tcd"))};
    w->saveAs();
    QCOMPARE(dialogs.boxes.size(), 1);
    QCOMPARE(readFile(path(QStringLiteral("x.tcd"))), term);
}

void TestConfigFiles::saveAsProposal_data()
{
    QTest::addColumn<bool>("controller");
    QTest::addColumn<QString>("typed");     // empty: the proposal accepted
    QTest::addColumn<QString>("written");
    QTest::newRow("Terminal proposed") << false << "" << "Terminal.tcd";
    QTest::newRow("K516LT-0 proposed") << true << "" << "K516LT-0.kcd";
    QTest::newRow("x.bin kept") << true << "x.bin" << "x.bin";
    QTest::newRow("dotted folder, bare name") << false << "d.d/name" << "d.d/name.tcd";
}

void TestConfigFiles::saveAsProposal()
{
    QFETCH(bool, controller);
    QFETCH(QString, typed);
    QFETCH(QString, written);
    TScriptedDialogs dialogs;
    const QByteArray bytes = controller ? controllerFile(false) : terminalFile();
    if (controller)
        w->documents().adoptDevImage(reinterpret_cast<const quint8 *>(bytes.constData()));
    else
        w->documents().adoptTermImage(reinterpret_cast<const quint8 *>(bytes.constData()));
    QVERIFY(QDir().mkpath(path(QStringLiteral("d.d"))));
    // The dialog answers with the proposal (its start name) in the folder.
    w->saveAs();
    // The first call was cancelled and serves only to learn the proposal. The second call then
    // accepts it or types something else.
    const QString proposal = dialogs.boxes.last().buttons.at(0);
    QCOMPARE(proposal, controller ? QStringLiteral("K516LT-0") : QStringLiteral("Terminal"));
    dialogs.fileNames = QStringList{path(typed.isEmpty() ? proposal : typed)};
    w->saveAs();
    QCOMPARE(dialogs.warnings(), QStringList());
    QCOMPARE(readFile(path(written)), bytes);
    QCOMPARE(controller ? w->documents().fileName(true) : w->documents().fileName(false), path(written));
    // Only the terminal has a start-up file, so this part does not apply to the controller.
    if (!controller) {
        // Found again at the next start in that folder.
        const QString cwd = QDir::currentPath();
        // The window looks for Terminal.tcd in the current folder during construction. The folder
        // is therefore changed just before and restored just after, before a failing check can
        // return.
        QVERIFY(QDir::setCurrent(QFileInfo(path(written)).absolutePath()));
        TK526 next;
        QDir::setCurrent(cwd);
        // Accepting the proposal makes the next start find the file. Saved as d.d/name.tcd it is
        // written correctly, but a start in that folder loads nothing.
        QCOMPARE(next.documents().termLoaded(), written == QLatin1String("Terminal.tcd"));
    }
}

void TestConfigFiles::saveAsAsksBeforeReplacing_data()
{
    QTest::addColumn<bool>("controller");
    QTest::addColumn<int>("answer");   // 0 "&Да", 1 "&Нет"
    QTest::newRow("Terminal.tcd, Нет") << false << 1;
    QTest::newRow("Terminal.tcd, Да") << false << 0;
    QTest::newRow("K516LT-0.kcd, Нет") << true << 1;
    QTest::newRow("K516LT-0.kcd, Да") << true << 0;
}

void TestConfigFiles::saveAsAsksBeforeReplacing()
{
    // The proposal accepted in a folder that holds a file of that name and
    // kind with other content: the name is completed after the dialog, so
    // the question is asked before anything is written.
    QFETCH(bool, controller);
    QFETCH(int, answer);
    TScriptedDialogs dialogs;
    // Both images are of the same kind but differ in content, LT with serial 0 against NT with
    // serial 99 for the controller, so the bytes show which one survived.
    const QByteArray mine = controller ? controllerFile(false) : terminalFile();
    const QByteArray other = controller ? controllerFile(true, 99) : loopbackTerminalFile(QStringLiteral("Чужой "));
    if (controller)
        w->documents().adoptDevImage(reinterpret_cast<const quint8 *>(mine.constData()));
    else
        w->documents().adoptTermImage(reinterpret_cast<const quint8 *>(mine.constData()));
    const QString proposal = controller ? QStringLiteral("K516LT-0") : QStringLiteral("Terminal");
    const QString existing = path(proposal + (controller ? QStringLiteral(".kcd") : QStringLiteral(".tcd")));
    QVERIFY(writeFile(existing, other));
    dialogs.fileNames = QStringList{path(proposal)};
    dialogs.answers = {answer};
    w->saveAs();
    QCOMPARE(dialogs.boxes.size(), 2);
    QCOMPARE(dialogs.boxes.at(0).kind, QStringLiteral("save"));
    QCOMPARE(dialogs.boxes.at(0).buttons.at(0), proposal);
    // The dialog itself is told the kind's suffix.
    QCOMPARE(dialogs.boxes.at(0).suffix, controller ? QStringLiteral("kcd") : QStringLiteral("tcd"));
    QCOMPARE(dialogs.boxes.at(1).kind, QStringLiteral("question"));
    QCOMPARE(dialogs.boxes.at(1).title, w->windowTitle());
    QCOMPARE(dialogs.boxes.at(1).text, QStringLiteral("Файл ") + existing + QStringLiteral(" уже существует.\nЗаменить его?"));
    QCOMPARE(dialogs.boxes.at(1).buttons, (QStringList{"&Да", "&Нет"}));
    // Escape and Enter both lead to button 1, so leaving the box without a deliberate choice
    // cannot destroy the existing file.
    QCOMPARE(dialogs.boxes.at(1).escape, 1);
    QCOMPARE(dialogs.boxes.at(1).defaultButton, 1); // Enter keeps the file
    const QString fileName = controller ? w->documents().fileName(true) : w->documents().fileName(false);
    // After a refusal the document must not adopt the name either, or the next plain save would
    // write to that file without asking.
    if (answer == 1) {
        QCOMPARE(readFile(existing), other);   // byte for byte
        QVERIFY(fileName.isEmpty());
        QVERIFY(recent().isEmpty());
    } else {
        QCOMPARE(readFile(existing), mine);
        QCOMPARE(fileName, existing);
        QCOMPARE(recent(), QStringList{existing});
    }
    QCOMPARE(dialogs.warnings(), QStringList());
}

void TestConfigFiles::saveAsRefusesKindNotLoaded()
{
    TScriptedDialogs dialogs;
    const QByteArray term = terminalFile();
    w->documents().adoptTermImage(reinterpret_cast<const quint8 *>(term.constData()));
    const QString file = path(QStringLiteral("x.kcd"));
    dialogs.fileNames = QStringList{file};
    // The exact extension .kcd selects the controller even though only a terminal is loaded. The
    // save is refused with a warning instead of writing terminal data under a controller name.
    w->saveAs();
    QCOMPARE(dialogs.warnings(), QStringList{QStringLiteral("Файл ") + file
                                             + QStringLiteral(" не записан: конфигурация контроллера К-516 не загружена.")});
    QVERIFY(!QFile::exists(file));
    QVERIFY(recent().isEmpty());
    QVERIFY(w->documents().fileName(true).isEmpty());
}

void TestConfigFiles::questionBoxDefaultButton_data()
{
    QTest::addColumn<int>("defaultButton");
    QTest::newRow("first (the questions' rule)") << 0;
    QTest::newRow("second (keep the file)") << 1;
}

// The real box: Enter answers its default button.
void TestConfigFiles::questionBoxDefaultButton()
{
    QFETCH(int, defaultButton);
    const QStringList buttons{QStringLiteral("&Да"), QStringLiteral("&Нет")};
    QString shown;
    // The box blocks in its own event loop, so the key press has to come from inside that loop. A
    // timer with interval 0 fires there repeatedly until the box is the active modal widget.
    QTimer poll;
    poll.setInterval(0);
    connect(&poll, &QTimer::timeout, this, [&] {
        if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
            // Stopped before the key press, so the timer cannot send a second Enter.
            poll.stop();
            // A box without a default button gives an empty string, which then fails the
            // comparison with the expected label.
            shown = box->defaultButton() ? box->defaultButton()->text() : QString();
            QTest::keyClick(box, Qt::Key_Return);
        }
    });
    poll.start();
    // No scripted dialogs exist in this test, so a real message box opens. The number before
    // defaultButton is the index for Escape; the last argument is the one under test.
    const int answer = TDialogs::instance()->ask(nullptr, QStringLiteral("Сохранить"), QStringLiteral("Заменить?"),
                                                 buttons, 1, defaultButton);
    QCOMPARE(shown, buttons.at(defaultButton));
    QCOMPARE(answer, defaultButton);
}

void TestConfigFiles::failedWriteKeepsOldFile()
{
    TScriptedDialogs dialogs;
    // The temporary file beside a name of 250 characters cannot be created,
    // whoever runs the test; the old file must survive the failed save.
    const QString old = path(QString(250, QLatin1Char('k')));
    const QByteArray good = controllerFile(true);
    QVERIFY(writeFile(old, good));
    QVERIFY(w->documents().read(old, false));
    // Changes the image in memory, so that it differs from the file and a partial or complete
    // overwrite would be noticed.
    w->documents().devImage().payload[5] ^= 0xFF;
    w->save();
    QCOMPARE(dialogs.warnings().size(), 1);
    // Only the start of the message is fixed; the rest may depend on which step failed.
    QVERIFY(dialogs.warnings().at(0).startsWith(QStringLiteral("Файл ") + old + QStringLiteral(" не удалось ")));
    QCOMPARE(readFile(old), good);
    QVERIFY(recent().isEmpty());
    QCOMPARE(w->documents().fileName(true), old);

    // A name that is a folder: written beside it, the rename fails.
    const QString folder = path(QStringLiteral("folder.kcd"));
    // The subfolder keeps the target from being empty, so a folder of that name cannot simply be
    // replaced by a file.
    QVERIFY(QDir().mkpath(folder + QStringLiteral("/inside")));
    dialogs.boxes.clear();
    dialogs.fileNames = QStringList{folder};
    w->saveAs();
    QCOMPARE(dialogs.warnings().size(), 1);
    QVERIFY(dialogs.warnings().at(0).startsWith(QStringLiteral("Файл ") + folder + QStringLiteral(" не удалось ")));
    QVERIFY(QFileInfo(folder).isDir());
    QVERIFY(recent().isEmpty());
}

void TestConfigFiles::saveIntoReadOnlyFolder()
{
    TScriptedDialogs dialogs;
    // A folder the user may not write holding a file the user may write.
    const QFile::Permissions readGroupOther = QFile::ReadGroup | QFile::ReadOther;
    const QFile::Permissions exeGroupOther = QFile::ExeGroup | QFile::ExeOther;
    // A temporary folder is normally open to its owner only. Reading and entering are granted to
    // all here, or the unprivileged user could not even reach the file inside.
    QVERIFY(QFile::setPermissions(dir->path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner
                                                   | readGroupOther | exeGroupOther));
    const QString ro = path(QStringLiteral("ro"));
    QVERIFY(QDir().mkpath(ro));
    const QString file = ro + QStringLiteral("/c.kcd");
    const QByteArray good = controllerFile(true);
    QVERIFY(writeFile(file, good));
    // The file is writable for everyone while its folder is not, so no temporary file can be
    // created beside it and the save has to write into the existing file.
    QVERIFY(QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner | readGroupOther
                                            | QFile::WriteGroup | QFile::WriteOther));
    QVERIFY(QFile::setPermissions(ro, QFile::ReadOwner | QFile::ExeOwner | readGroupOther | exeGroupOther));
    QVERIFY(w->documents().read(file, false));
    w->documents().devImage().payload[5] ^= 0xFF;
    {
        // Permissions do not bind the superuser: save as an ordinary user then.
        TUnprivileged user;
        // Confirms that the folder really is closed to the current user; otherwise the test would
        // pass without exercising the case.
        QVERIFY(!QFileInfo(ro).isWritable());
        w->save();
    }
    // Writing is allowed again before any comparison can return, because deleting the temporary
    // folder needs it.
    QVERIFY(QFile::setPermissions(ro, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    QCOMPARE(dialogs.warnings(), QStringList());
    const QByteArray saved = readFile(file);
    QCOMPARE(saved, QByteArray(reinterpret_cast<const char *>(&w->documents().devImage()), TDevFile_Size));
    QVERIFY(saved != good);
    // Nothing else was left in the folder.
    QCOMPARE(QDir(ro).entryList(QDir::Files), QStringList{QStringLiteral("c.kcd")});
    // What was written is a sound file again.
    TK526 other;
    // A successful read proves that the size and checksum are right, not only that the bytes match
    // the memory image.
    QVERIFY(other.documents().read(file, false));
}

void TestConfigFiles::recentList()
{
    TScriptedDialogs dialogs;
    const QByteArray dev = controllerFile(true);
    w->documents().adoptDevImage(reinterpret_cast<const quint8 *>(dev.constData()));
    const QString same = path(QStringLiteral("same.kcd"));
    // Saving six times to one path must leave a single entry: a repeated path moves to the front
    // and is not added again.
    for (int i = 0; i < 6; ++i) {
        dialogs.fileNames = QStringList{same};
        w->saveAs();
    }
    QCOMPARE(recent(), QStringList{same});
    QStringList names;
    // Newest first, names runs from f6 down to f1. The list holds five entries, so f1 drops out.
    for (int i = 1; i <= 6; ++i) {
        names.prepend(path(QStringLiteral("f%1.kcd").arg(i)));
        dialogs.fileNames = QStringList{names.first()};
        w->saveAs();
    }
    QCOMPARE(recent(), names.mid(0, 5));
    for (int i = 0; i < 5; ++i) {
        // Position 0 shows "&1 f6.kcd" and position 4 shows "&5 f2.kcd", since the newest file
        // stands at the top.
        QCOMPARE(w->recentAction(i)->text(), QStringLiteral("&%1 f%2.kcd").arg(i + 1).arg(6 - i));
        QCOMPARE(w->recentAction(i)->data().toString(), names.at(i));
    }
    // Paths differing only in case are two entries.
    dialogs.fileNames = QStringList{path(QStringLiteral("Case.kcd"))};
    w->saveAs();
    dialogs.fileNames = QStringList{path(QStringLiteral("case.kcd"))};
    w->saveAs();
    QCOMPARE(recent().mid(0, 2), (QStringList{path(QStringLiteral("case.kcd")), path(QStringLiteral("Case.kcd"))}));
    // A listed file that vanished is reported and stays listed.
    QVERIFY(QFile::remove(path(QStringLiteral("case.kcd"))));
    dialogs.boxes.clear();
    w->recentAction(0)->trigger();
    QCOMPARE(dialogs.warnings(),
             QStringList{QStringLiteral("Файл ") + path(QStringLiteral("case.kcd")) + QStringLiteral(" не удалось открыть.")});
    QCOMPARE(recent().first(), path(QStringLiteral("case.kcd")));
    // A new window shows the stored list.
    TK526 other;
    // Five entries are stored by now, so the last menu slot must be visible as well.
    QVERIFY(other.recentAction(4)->isVisible());
    QCOMPARE(other.recentAction(0)->data().toString(), path(QStringLiteral("case.kcd")));
}

void TestConfigFiles::recentFileHandsSettingsOnce()
{
    TScriptedDialogs dialogs;
    const QByteArray term = loopbackTerminalFile(QStringLiteral("Пост "));
    w->documents().adoptTermImage(reinterpret_cast<const quint8 *>(term.constData()));
    dialogs.fileNames = QStringList{path(QStringLiteral("r.tcd"))};
    w->saveAs();
    // The watch starts only after the image was adopted and saved, so the calls counted below come
    // from the reload alone.
    TEngineWatch watch(w);
    QSignalSpy termCh(w, &TK526::setTermCh);
    dialogs.answers = {0};   // replace the loaded configuration
    w->recentAction(0)->trigger();
    QCOMPARE(watch.names(), wholeConfig());
    QCOMPARE(termCh.size(), 8);
    // A service-level change sends nothing: no channel stops, no device reopens.
    watch.calls.clear();
    termCh.clear();
    for (int level : {5, 10, 1})
        w->serviceLevel().setLevel(level);
    // Delivers anything still queued, so that the empty lists mean nothing was sent rather than
    // not sent yet.
    QCoreApplication::processEvents();
    QVERIFY(watch.calls.isEmpty());
    QVERIFY(termCh.isEmpty());
}

void TestConfigFiles::startup_data()
{
    QTest::addColumn<int>("content");   // 0 none, 1 good, 2 bad, 3 controller image
    QTest::addColumn<QString>("warning");
    QTest::newRow("no file") << 0 << "";
    QTest::newRow("good file") << 1 << "";
    QTest::newRow("bad file") << 2 << " поврежден.";
    // The same controller image loads through the ordinary reader, but the start-up load accepts
    // only a terminal image.
    QTest::newRow("controller image") << 3 << " не соответствует поддерживаемым типам устройств.";
}

void TestConfigFiles::startup()
{
    QFETCH(int, content);
    QFETCH(QString, warning);
    // The fixture's window has already finished its start-up load, so a new one must be built. The
    // pointer is cleared because a failing check before the replacement would otherwise leave it
    // dangling.
    delete w;
    w = nullptr;
    const QString cwd = QDir::currentPath();
    QVERIFY(QDir::setCurrent(dir->path()));
    // Uses currentPath() again instead of dir->path(), as the two can differ where the path holds
    // symbolic links and the expected message must match the spelling the window sees.
    const QString file = QDir::currentPath() + QStringLiteral("/Terminal.tcd");
    if (content == 1)
        QVERIFY(writeFile(file, terminalFile()));
    else if (content == 2)
        QVERIFY(writeFile(file, terminalFile().left(100)));
    else if (content == 3)
        QVERIFY(writeFile(file, controllerFile(true)));
    // Created before the window, because a bad file raises its warning during construction.
    TScriptedDialogs dialogs;
    w = new TK526;
    QDir::setCurrent(cwd);
    w->show();
    QVERIFY(QTest::qWaitForWindowExposed(w));
    const bool good = content == 1;
    QCOMPARE(dialogs.warnings(), warning.isEmpty() ? QStringList() : QStringList{QStringLiteral("Файл ") + file + warning});
    // A loaded terminal selects a different layout: the terminal panel alone. In the other cases
    // the log and controller panels are shown.
    QCOMPARE(w->dock(TK526::DockLog)->isVisible(), !good);
    QCOMPARE(w->dock(TK526::DockDev)->isVisible(), !good);
    QVERIFY(!w->dock(TK526::DockRad)->isVisible());
    QCOMPARE(w->dock(TK526::DockTerm)->isVisible(), good);
    QCOMPARE(w->documents().termLoaded(), good);
    QVERIFY(!w->documents().devLoaded());
    // A missing start-up file is normal: it is noted in the log, and no box is shown, as the empty
    // warning list above requires.
    if (content == 0)
        QVERIFY(logHas(*w, QStringLiteral("Файл ") + file + QStringLiteral(" не удалось открыть.")));
    if (good) {
        // Loaded once and handed to the network engine: the dock heard the
        // engine confirm every channel's settings (its buttons carry the names).
        const TTermFile loaded = [] {
            TTermFile t;
            const QByteArray b = terminalFile();
            std::memcpy(&t, b.constData(), sizeof t);
            return t;
        }();
        // Handed on once the window has been painted.
        QTRY_COMPARE(w->termPanel()->channelButton(7)->text(), TTermNetCfgText::name(loaded.net[7]));
        // Channel 7 comes last in the hand-off, so once its button shows the name the others can
        // be compared without waiting.
        for (int ch = 0; ch < 8; ++ch) {
            QCOMPARE(std::memcmp(&w->netEngine()->channel(ch).cfg, &loaded.net[ch], sizeof(TTermNetCfg)), 0);
            QCOMPARE(w->termPanel()->channelButton(ch)->text(), TTermNetCfgText::name(loaded.net[ch]));
        }
        QCOMPARE(w->action(TK526::ActTermPanel)->statusTip(), QStringLiteral("Скрыть панель терминала управления"));
        QCOMPARE(w->action(TK526::ActDevPanel)->statusTip(), QStringLiteral("Показать панель контроллера"));
    }
}

// The main window started in a folder holding a Terminal.tcd of loopback channels.
static TK526 *startInFolder(const QString &folder)
{
    // Returns null when the folder cannot be entered or the file cannot be written, so callers
    // check the result. Otherwise the caller owns the window, which is not shown yet; the hand-off
    // to the engines is still pending.
    const QString cwd = QDir::currentPath();
    if (!QDir::setCurrent(folder)
        || !writeFile(QDir::currentPath() + QStringLiteral("/Terminal.tcd"), loopbackTerminalFile(QStringLiteral("Пост "))))
        return nullptr;
    auto *w = new TK526;
    QDir::setCurrent(cwd);
    return w;
}

void TestConfigFiles::startupHandsSettingsOnce()
{
    delete w;
    TScriptedDialogs dialogs;
    w = startInFolder(dir->path());
    QVERIFY(w);
    TEngineWatch watch(w);
    QSignalSpy termCh(w, &TK526::setTermCh);
    // Not due here however slow the machine (its own test below).
    w->findChild<QTimer *>(QLatin1String(TEngineFeed::FallbackName))->stop();
    // Nothing reaches the engines before the window has been painted.
    QCoreApplication::processEvents();
    QVERIFY(watch.calls.isEmpty());
    w->show();
    QVERIFY(QTest::qWaitForWindowExposed(w));
    // Waits for the full number of calls. The extra event rounds that follow give a repeated
    // hand-off the chance to show up before the lists are compared.
    QTRY_COMPARE(watch.calls.size(), wholeConfig().size());
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();
    QCOMPARE(watch.names(), wholeConfig());   // each channel once, the input once
    QCOMPARE(termCh.size(), 8);
    const TTermFile &t = w->documents().termImage();
    for (int ch = 0; ch < 8; ++ch) {
        // Network calls sit at the odd positions: for channel 2 this is index 5, and the name must
        // end in 3.
        QCOMPARE(watch.calls.at(2 * ch + 1).name, QStringLiteral("Пост ") + QString::number(ch + 1));
        QCOMPARE(std::memcmp(&w->netEngine()->channel(ch).cfg, &t.net[ch], sizeof(TTermNetCfg)), 0);
        // The limit must equal the frame count written by loopbackTerminalFile(), from 2 for
        // channel 0 to 9 for channel 7.
        QCOMPARE(TEngineWatch::outputLimit(w->audEngine(), quint8(ch)), ch + 2);
        QVERIFY(w->termPanel()->channelButton(ch)->isEnabled());
    }
    // The log as before: the file opened, the radio tree built at load and
    // again for the dispatcher layout.
    int built = 0;
    for (const QString &l : logLines(*w))
        built += l.endsWith(QStringLiteral("-> Загружена конфигурация терминала управления радиостанциями"));
    QCOMPARE(built, 2);

    // A saved settings window hands on its own record only.
    watch.calls.clear();
    termCh.clear();
    w->winOpen(0x1000E05);
    // The window title counts decoders from 1 and the engine calls count from 0, so decoder 6 must
    // lead to setOutCfg5.
    auto *out = qobject_cast<WAudOut *>(w->windows().find(QStringLiteral(" Радиостанции - Аудио выход - Декодер 6")));
    QVERIFY(out);
    // Called by name through the meta-object system, which does not depend on the access level of
    // the slot.
    QMetaObject::invokeMethod(out, "Save");
    QTRY_COMPARE(watch.names(), QStringList{QStringLiteral("setOutCfg5")});
    QVERIFY(termCh.isEmpty());

    // Another terminal file: every setting once more, at once.
    watch.calls.clear();
    QVERIFY(writeFile(path(QStringLiteral("other.tcd")), loopbackTerminalFile(QStringLiteral("Узел "))));
    dialogs.answers = {0};   // replace the loaded one
    QVERIFY(w->documents().read(path(QStringLiteral("other.tcd")), false));
    // Compared without waiting: once the window has been painted, a loaded file is handed on
    // during the read itself. The event round below then checks that no delayed second hand-off
    // follows.
    QCOMPARE(watch.names(), wholeConfig());
    QCOMPARE(watch.calls.at(1).name, QStringLiteral("Узел 1"));
    QCoreApplication::processEvents();
    QCOMPARE(watch.calls.size(), wholeConfig().size());
}

void TestConfigFiles::startupHandOffDroppedOnClose()
{
    delete w;
    TScriptedDialogs dialogs;
    w = startInFolder(dir->path());
    QVERIFY(w);
    TEngineWatch watch(w);
    // Makes sure there was something to drop; without a loaded terminal the silence below would
    // prove nothing.
    QVERIFY(w->documents().termLoaded());
    w->documents().closeTermConfig();   // before the window is shown: the engines hear nothing
    w->show();
    QVERIFY(QTest::qWaitForWindowExposed(w));
    // The window is exposed by now, the moment that normally triggers the hand-off, and these
    // rounds let a late one appear.
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();
    QVERIFY(watch.calls.isEmpty());
    QVERIFY(!w->termPanel()->channelButton(0)->isEnabled());
}

namespace {
// Takes every expose of a window: shown, but iconified, on another
// workspace or behind a locked screen.
class TExposeEater : public QObject
{
public:
    // Returning true stops the event before the window sees it. All other events pass through
    // unchanged.
    bool eventFilter(QObject *, QEvent *e) override { return e->type() == QEvent::Expose; }
};
} // namespace

void TestConfigFiles::startupHandOffFallback_data()
{
    QTest::addColumn<bool>("exposed");
    QTest::newRow("never exposed") << false;
    QTest::newRow("exposed") << true;
}

void TestConfigFiles::startupHandOffFallback()
{
    QFETCH(bool, exposed);
    delete w;
    TScriptedDialogs dialogs;
    w = startInFolder(dir->path());
    QVERIFY(w);
    TEngineWatch watch(w);
    QSignalSpy termCh(w, &TK526::setTermCh);
    auto *fallback = w->findChild<QTimer *>(QLatin1String(TEngineFeed::FallbackName));
    // The timer is looked up by its object name, so a renamed or missing timer fails here instead
    // of crashing on the next line.
    QVERIFY(fallback);
    QCOMPARE(fallback->interval(), TEngineFeed::FallbackMs);
    QVERIFY(fallback->isSingleShot());
    QVERIFY(fallback->isActive());
    TExposeEater eater;
    w->show();
    // In this row the paint does the hand-off and must stop the timer. In the other row the timer
    // has to stay active, as it is the only trigger left.
    if (exposed) {
        QVERIFY(QTest::qWaitForWindowExposed(w));
        QTRY_COMPARE(watch.names(), wholeConfig());
        QVERIFY(!fallback->isActive());
    } else {
        // The native window handle is available only after show(), so the filter is installed
        // then, before the event loop gets a chance to deliver the expose.
        w->windowHandle()->installEventFilter(&eater);
        for (int i = 0; i < 3; ++i)
            QCoreApplication::processEvents();
        QVERIFY(watch.calls.isEmpty());
        QVERIFY(fallback->isActive());
    }
    // The fallback time has passed.
    QVERIFY(QMetaObject::invokeMethod(fallback, "timeout"));
    // The timeout signal was emitted by hand, which avoids waiting. In the never exposed row it
    // causes the hand-off; in the exposed row it must add nothing.
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();
    QCOMPARE(watch.names(), wholeConfig());   // once, not twice
    QCOMPARE(termCh.size(), 8);
    for (int ch = 0; ch < 8; ++ch)
        QVERIFY(w->termPanel()->channelButton(ch)->isEnabled());
    // An expose after the hand-off hands nothing on again.
    w->windowHandle()->removeEventFilter(&eater);
    // Hiding and showing again produces a new expose, which now reaches the window because the
    // filter has been removed.
    w->hide();
    w->show();
    QVERIFY(QTest::qWaitForWindowExposed(w));
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();
    QCOMPARE(watch.names(), wholeConfig());
}

void TestConfigFiles::closing()
{
    TScriptedDialogs dialogs;
    const QByteArray dev = controllerFile(true), term = terminalFile();
    w->documents().adoptDevImage(reinterpret_cast<const quint8 *>(dev.constData()));
    w->documents().adoptTermImage(reinterpret_cast<const quint8 *>(term.constData()));
    QVERIFY(w->action(TK526::ActSave)->isEnabled());
    // Index 0 closes the controller; the terminal must stay untouched.
    dialogs.answers = {0};
    w->shut();
    QCOMPARE(dialogs.boxes.at(0).text, QStringLiteral("Удалить конфигурацию ?"));
    QCOMPARE(dialogs.boxes.at(0).buttons, (QStringList{"Контроллера", "Терминала", "Отмена"}));
    QVERIFY(!w->documents().devLoaded());
    QCOMPARE(QByteArray(reinterpret_cast<const char *>(&w->documents().devImage()), TDevFile_Size),
             QByteArray(reinterpret_cast<const char *>(&w->documents().readImage()), TDevFile_Size));   // zero, kind 2
    QVERIFY(w->action(TK526::ActSave)->isEnabled());     // the terminal is still loaded
    QVERIFY(w->action(TK526::ActSaveAs)->isEnabled());
    QCOMPARE(w->dock(TK526::DockDev)->windowTitle(), QStringLiteral(" Контроллер"));
    // Escape answers "Отмена": the terminal configuration stays.
    w->shut();
    // No answer was scripted for this call, so the box was left by Escape, whose index here is 2.
    QCOMPARE(dialogs.boxes.last().escape, 2);
    QVERIFY(w->documents().termLoaded());
    QVERIFY(w->termTree()->topLevelItemCount() > 0);
    // "Терминала" closes it without telling the engines: they keep the
    // settings they had.
    TEngineWatch watch(w);
    QSignalSpy termCh(w, &TK526::setTermCh);
    TTermNetCfg held[8];
    // The engine's settings are copied beforehand, because the comparison after closing needs
    // values that cannot change with it.
    for (int ch = 0; ch < 8; ++ch)
        held[ch] = w->netEngine()->channel(ch).cfg;
    dialogs.answers = {1};
    w->shut();
    QVERIFY(!w->documents().termLoaded());
    QCOMPARE(w->termTree()->topLevelItemCount(), 0);
    QVERIFY(watch.calls.isEmpty());
    for (int ch = 0; ch < 8; ++ch)
        QCOMPARE(std::memcmp(&w->netEngine()->channel(ch).cfg, &held[ch], sizeof(TTermNetCfg)), 0);
    // Shows that the retained settings really are those of the loaded file. Network records start
    // at byte 16 and lie 116 bytes apart, so channel 2 begins at 16 + 232 = 248.
    QCOMPARE(std::memcmp(&held[2], term.constData() + 16 + 2 * 116, sizeof(TTermNetCfg)), 0);
    QVERIFY(termCh.isEmpty());
    QVERIFY(!w->action(TK526::ActSave)->isEnabled());
    QVERIFY(!w->action(TK526::ActSaveAs)->isEnabled());
    // Closing an empty document only resets its tree.
    dialogs.answers = {0};
    w->shut();
    QVERIFY(!w->action(TK526::ActSave)->isEnabled());
    // The controller tree keeps one top-level item when empty, unlike the terminal tree, which
    // ends up with none.
    QCOMPARE(w->devTree()->topLevelItemCount(), 1);
    dialogs.answers = {2};
    w->shut();
    // One question for each of the five calls to shut(), including the last two, made when nothing
    // was loaded any more.
    QCOMPARE(dialogs.boxes.size(), 5);
}

// Supplies main() with an application object and runs the slots. The moc output is included below
// because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(TestConfigFiles)
#include "tst_configfiles.moc"
