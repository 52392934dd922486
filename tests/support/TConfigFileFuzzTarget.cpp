/*
 * Turns one fuzz input into a configuration image on disk, has the application's own reader load
 * it, and compares the outcome with an independent verdict computed here from size, CRC and kind.
 * The rig is built once and reused, so each run ends by closing both configurations, leaving the
 * next input to start without a loaded document. Within a run the order is write, judge, read once
 * or twice, open the windows, then close.
 */
#include "TConfigFileFuzzTarget.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QMdiSubWindow>
#include <cstring>

#include "TFuzzApp.h"
#include "TMainWindowFixture.h"
#include "TScriptedDialogs.h"
#include "app/TDocuments.h"
#include "app/TK526.h"
#include "app/TServiceLevel.h"
#include "link/TCrc16.h"

namespace {

void check(bool ok, const char *what) { fuzzCheck(ok, "config file fuzz", what); }

QByteArray bytesOf(const void *p, size_t n) { return QByteArray(static_cast<const char *>(p), int(n)); }

// Whether the reader must take the file: size, CRC and kind.
bool acceptable(const QByteArray &f, const TCrc16 &crc)
{
    const int n = f.size();
    // Eight bytes are the least that hold the CRC (0-1) and the four-byte kind at offset 4 read
    // below.
    if (n < 8 || n > TDocuments::FileMax)
        return false;
    const auto *b = reinterpret_cast<const quint8 *>(f.constData());
    // The CRC is stored low byte first and covers everything after itself: leading bytes 34 12
    // stand for 0x1234, checked over n - 2 bytes from offset 2.
    if (crc.crc16(b + 2, unsigned(n - 2)) != quint16(b[0] | b[1] << 8))
        return false;
    quint32 kind;
    std::memcpy(&kind, b + 4, 4);
    return (kind == TDevFile_KindController && n == int(TDevFile_Size))
           || (kind == TDevFile_KindTerminal && n == int(TTermFile_Size));
}

class Rig : private TMainWindowFixture
{
public:
    Rig() : path(QDir::currentPath() + QStringLiteral("/fuzz_configfile.img"))
    {
        setUpCase();
        resetState();
        openWindow();
        // Every window of the tree, the board identity's too.
        w->serviceLevel().setLevel(TLevels::Highest);
        // The audio engine would open the devices of every terminal file.
        QObject::disconnect(w, &TK526::setAudOutCfg, nullptr, nullptr);
        // Disconnecting must come before the connects below, since it drops every receiver of the
        // signal and would remove the comparing lambdas too.
        QObject::disconnect(w, &TK526::setAudInpCfg, nullptr, nullptr);
        QObject::connect(w, &TK526::setAudOutCfg, [this](quint8 n, const TAudOutCfg &c) {
            check(n < 8 && std::memcmp(&c, &w->documents().termImage().out[n], sizeof c) == 0,
                  "output settings handed on are not the image's");
            ++handed;
        });
        QObject::connect(w, &TK526::setAudInpCfg, [this](const TAudInpCfg &c) {
            check(std::memcmp(&c, &w->documents().termImage().inp, sizeof c) == 0,
                  "input settings handed on are not the image's");
            ++handed;
        });
    }

    void run(const uint8_t *data, size_t size)
    {
        if (size < 1)
            return;
        const quint8 control = data[0];
        QByteArray file = bytesOf(data + 1, size - 1);
        // Without this repair nearly every mutated input would stop at the CRC check. A file under
        // two bytes has no room for the sum and is written as it is.
        if (!(control & 1) && file.size() >= 2) {
            const quint16 sum = crc.crc16(reinterpret_cast<const quint8 *>(file.constData()) + 2,
                                          unsigned(file.size() - 2));
            file[0] = char(sum);
            file[1] = char(sum >> 8);
        }
        {
            // The inner block closes the file, so its bytes are flushed before the reader opens
            // it.
            QFile out(path);
            check(out.open(QIODevice::WriteOnly) && out.write(file) == file.size(), "file not written");
        }
        const bool ok = acceptable(file, crc);
        // An accepted file has one of just two kinds, so one byte tells them apart; testing ok
        // first also keeps at(4) inside the file.
        const bool controller = ok && file.at(4) == char(TDevFile_KindController);
        read(file, ok, controller, true);
        // With control 6 an accepted file is read again and the replacement declined, so the
        // second read must return false and change nothing.
        if (control & 2)
            read(file, ok, controller, !(control & 4));
        if (ok)
            openAll(controller);
        TDocuments &docs = w->documents();
        docs.closeDevConfig();
        docs.closeTermConfig();
        // No event loop runs between inputs, so deferred deletions are carried out here instead of
        // piling up.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

private:
    void read(const QByteArray &file, bool ok, bool controller, bool replace)
    {
        TDocuments &docs = w->documents();
        // These are deep copies, so they keep the old contents while the reader overwrites the
        // images.
        const QByteArray devBefore = bytesOf(&docs.devImage(), TDevFile_Size);
        const QByteArray termBefore = bytesOf(&docs.termImage(), TTermFile_Size);
        // Taken before the read, which itself changes whether a document is loaded.
        const bool asked = ok && (controller ? docs.devLoaded() : docs.termLoaded());
        TScriptedDialogs dialogs;
        dialogs.answers = {replace ? 0 : 1};
        handed = 0;
        const bool taken = docs.read(path, false);
        check(taken == (ok && (!asked || replace)), "the reader's verdict is not the file's");
        const QByteArray devAfter = bytesOf(&docs.devImage(), TDevFile_Size);
        const QByteArray termAfter = bytesOf(&docs.termImage(), TTermFile_Size);
        if (!taken) {
            check(devAfter == devBefore && termAfter == termBefore, "a refused file changed a document");
            // A bad file and a declined replacement each show exactly one box.
            check(dialogs.boxes.size() == 1, "not one box for a refused file");
            return;
        }
        check((controller ? devAfter : termAfter) == file, "the document does not hold the file");
        check((controller ? termAfter == termBefore : devAfter == devBefore), "the other document changed");
        // Eight outputs and one input make nine; the lambdas run directly inside the emit, so the
        // count is complete once read returns.
        check(controller || handed == 9, "the terminal settings were not handed on");
    }

    void openAll(bool controller)
    {
        TScriptedDialogs dialogs; // a firmware load's file dialog is cancelled
        const int opened = openTreeWindows(controller ? w->devTree() : w->termTree(),
                                           [](QMdiSubWindow *, const QString &) {});
        check(opened > 0, "no window of the loaded tree opened");
    }

    const QString path;
    const TCrc16 crc;
    int handed = 0;
};

} // namespace

void fuzzConfigFile(const uint8_t *data, size_t size)
{
    static Rig *rig = new Rig; // one main window for the whole run
    rig->run(data, size);
}
