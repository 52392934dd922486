/*
 * Holds the controller and the terminal configuration as file images in memory and moves them
 * between disk, device and screen. read() checks a file completely before it touches the loaded
 * image, then copies it and has the matching tree rebuilt; write() stamps the checksum and saves
 * the same bytes. Images that do not come from a file enter through the adopt methods. For each
 * kind a QFile keeps the name for the next save, and without one write() asks. Closing a
 * configuration clears the image first, since the trees ask devLoaded() while they are reset.
 */
#include "app/TDocuments.h"

#include <QAction>
#include <QDir>
#include <QDockWidget>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QSettings>
#include <cstring>

#include "app/CDevTree.h"
#include "app/TDevTrees.h"
#include "app/TEngineFeed.h"
#include "app/TK526.h"
#include "link/TCrc16.h"
#include "app/TWinRegistry.h"
#include "terminal/panels/WTerm.h"
#include "ui/TDialogs.h"
#include "ui/TSettingsKeys.h"

namespace {
// Kind words of the reader (Latin K and T) and of the writer (Cyrillic К and Т).
const char *const ReadWordDev = "контроллера K-516";
const char *const ReadWordTerm = "терминала T-526";
const char *const WriteWordDev = QT_TRANSLATE_NOOP("TDocuments", "контроллера К-516");
const char *const WriteWordTerm = QT_TRANSLATE_NOOP("TDocuments", "терминала Т-526");
// The "Нет" of the replace question: Escape and Enter keep the file.
const int ReplaceNo = 1;
} // namespace

TDocuments::TDocuments(TK526 &w, TDevTrees &trees, TEngineFeed &feed)
    : w(w), trees(trees), feed(feed), crc(new TCrc16)
{
    devFileClear(devFile);
    // hdr points into devFile, so it shows the new edition as soon as an image is copied there.
    hdr.attach(reinterpret_cast<quint8 *>(&devFile) + TDevFile_IdentOffset);
    devFileClear(readFile);
    std::memset(&termFile, 0, sizeof termFile);
    termFile.kind = TDevFile_KindNone;
}

TDocuments::~TDocuments()
{
    delete devQFile;
    delete termQFile;
}

QString TDocuments::fileName(bool controller) const
{
    const QFile *f = controller ? devQFile : termQFile;
    return f ? f->fileName() : QString();
}

// Without the QFile the next write() asks for a name.
void TDocuments::forget(bool controller)
{
    QFile *&f = fileOf(controller);
    delete f;
    f = nullptr;
}

// Returns true once the image is loaded; a refusal or the answer no leaves the loaded
// configuration as it was. With startup set only a terminal file is accepted and nothing is sent
// to the engines, which is left to loadStartup().
bool TDocuments::read(const QString &path, bool startup)
{
    TDialogs *dialogs = TDialogs::instance();
    const QString title = w.windowTitle();
    auto *file = new QFile(path);
    auto refuse = [&](const char *what) {
        dialogs->warning(&w, title, tr("Файл ") + path + tr(what));
        delete file;
        return false;
    };
    if (!file->open(QIODevice::ReadOnly))
        return refuse(" не удалось открыть.");
    // One byte beyond the limit is enough to tell an oversized file without reading all of it.
    const QByteArray data = file->read(FileMax + 1);
    file->close();
    const int n = data.size();
    const auto *bytes = reinterpret_cast<const quint8 *>(data.constData());
    // Bytes 0 and 1 hold the checksum of the rest, low byte first: 34 12 stands for 0x1234. The
    // length test must come first, as the checksum and the kind in bytes 4 to 7 need 8 bytes.
    if (n < 8 || n > FileMax || crc->crc16(bytes + 2, unsigned(n - 2)) != quint16(bytes[0] | bytes[1] << 8))
        return refuse(" поврежден.");
    const quint32 kind = quint32(bytes[4]) | quint32(bytes[5]) << 8 | quint32(bytes[6]) << 16
                         | quint32(bytes[7]) << 24;
    const bool controller = kind == TDevFile_KindController;
    if ((!controller && kind != TDevFile_KindTerminal) || (controller && startup))
        return refuse(" не соответствует поддерживаемым типам устройств.");
    const QString word = QString::fromUtf8(controller ? ReadWordDev : ReadWordTerm);
    const int expected = controller ? int(TDevFile_Size) : int(TTermFile_Size);
    // The exact size is what keeps the fixed-length copies below within data.
    if (n != expected)
        return refuse(" поврежден.");
    emit w.mes(tr("Открыт файл ") + word + QStringLiteral(": ") + path + QStringLiteral(" (")
               + QString::number(n) + tr(" байт)"));
    if (controller ? devLoaded() : termLoaded()) {
        const int answer = dialogs->question(&w, title, tr("Заменить текущую конфигурацию ") + word,
                                             {tr("&Да"), tr("&Нет")});
        if (answer != 0) {
            delete file;
            return false;
        }
        if (controller)
            closeDevConfig();
        else
            closeTermConfig();
    }
    // The closed file object is kept for its name; the previous one goes, if closing has not
    // removed it already.
    QFile *&obj = fileOf(controller);
    delete obj;
    obj = file;
    if (controller) {
        std::memcpy(&devFile, bytes, TDevFile_Size);
        trees.buildDevTree(true);
    } else {
        std::memcpy(&termFile, bytes, TTermFile_Size);
        trees.buildTermTree(true);
        if (!startup)
            feed.send();
    }
    return true;
}

void TDocuments::open()
{
    const QString name = TDialogs::instance()->openFileName(
        &w, tr("Открыть файл"), QString(),
        tr("файл контроллера (*.kcd);;файл терминала (*.tcd);;Все файлы (*.*)"));
    if (!name.isEmpty())
        read(name, false);
}

void TDocuments::openRecent(const QString &path)
{
    if (!path.isEmpty())
        read(path, false);
}

void TDocuments::loadStartup()
{
    const QString path = QDir::currentPath() + QStringLiteral("/Terminal.tcd");
    bool loaded = false;
    if (!QFileInfo::exists(path))
        emit w.mes(tr("Файл ") + path + tr(" не удалось открыть."));
    else
        loaded = read(path, true);
    if (loaded) {
        w.dock(TK526::DockDev)->hide();
        w.dock(TK526::DockLog)->hide();
        w.termPanel()->show();
        // read() built the tree with its dock visible; building it again with false hides the dock
        // and leaves the panel.
        trees.buildTermTree(false);
        // The settings go to the engines once, after the first picture:
        // opening the audio devices takes longer than building the window.
        feed.sendWhenShown();
    } else {
        w.dock(TK526::DockDev)->show();
        w.dock(TK526::DockRad)->hide();
        w.termPanel()->hide();
    }
    for (int i : {1, 2, 3, 0})
        w.visibilityPanels(i);
}

void TDocuments::save()
{
    if (devLoaded() && termLoaded()) {
        const int answer = TDialogs::instance()->question(
            &w, w.windowTitle(), tr("Сохранить конфигурацию ?"),
            {tr("Контроллера"), tr("Терминала"), tr("Отмена")});
        // Answers are button positions, so answer == 0 picks the controller; cancel writes
        // nothing.
        if (answer == 0 || answer == 1)
            write(answer == 0);
    } else if (devLoaded() || termLoaded()) {
        write(devLoaded());
    }
}

void TDocuments::saveAs()
{
    TDialogs *dialogs = TDialogs::instance();
    QString proposal, filter, suffix;   // suffix: none while the kind is still to be asked
    if (devLoaded() && termLoaded()) {
        filter = tr("файл контроллера (*.kcd);;файл терминала (*.tcd)");
    } else if (devLoaded()) {
        // For example, edition 1 with serial 1234 proposes K516NT-1234.
        proposal = QLatin1String(hdr.edition() == 1 ? "K516NT-" : "K516LT-")
                   + QString::number(devFile.board.serial);
        filter = tr("файл контроллера (*.kcd)");
        suffix = suffixOf(true);
    } else if (termLoaded()) {
        proposal = QStringLiteral("Terminal");
        filter = tr("файл терминала (*.tcd)");
        suffix = suffixOf(false);
    } else {
        return;
    }
    QString name = dialogs->saveFileNameWithSuffix(&w, tr("Coхранить файл"), proposal, filter, suffix);
    if (name.isEmpty())
        return;
    int target;   // 0 controller, 1 terminal, 2 nothing
    // The suffix of the name decides the kind; without a known one the loaded kind does, or a
    // question when both are loaded.
    if (name.endsWith(QLatin1String(".kcd")))
        target = 0;
    else if (name.endsWith(QLatin1String(".tcd")))
        target = 1;
    else if (devLoaded() && termLoaded())
        target = dialogs->question(&w, w.windowTitle(), tr("Сохранить конфигурацию ?"),
                                   {tr("Контроллера"), tr("Терминала"), tr("Отмена")});
    else
        target = devLoaded() ? 0 : 1;
    if (target != 0 && target != 1)
        return;
    // A kind that is not loaded is never written, and the box says why.
    if ((target == 0 && !devLoaded()) || (target == 1 && !termLoaded())) {
        dialogs->warning(&w, w.windowTitle(),
                         tr("Файл ") + name + tr(" не записан: конфигурация ")
                             + tr(target == 0 ? WriteWordDev : WriteWordTerm) + tr(" не загружена."));
        return;
    }
    name = completed(name, target == 0);
    if (name.isEmpty())
        return;
    // write() takes its target from this object, so the new name must be in place before the call.
    QFile *&obj = fileOf(target == 0);
    delete obj;
    obj = new QFile(name);
    write(target == 0);
}

QString TDocuments::suffixOf(bool controller)
{
    return controller ? QStringLiteral("kcd") : QStringLiteral("tcd");
}

QString TDocuments::completed(const QString &name, bool controller)
{
    if (name.isEmpty() || !QFileInfo(name).suffix().isEmpty())
        return name;
    const QString full = name + QLatin1Char('.') + suffixOf(controller);
    // Completed after the dialog: whatever it asked was about the bare name.
    // Enter keeps the file, as the toolkit's own question does.
    if (QFileInfo::exists(full)
        && TDialogs::instance()->ask(&w, w.windowTitle(), tr("Файл ") + full + tr(" уже существует.\nЗаменить его?"),
                                     {tr("&Да"), tr("&Нет")}, ReplaceNo, ReplaceNo) != 0)
        return QString();
    return full;
}

void TDocuments::write(bool controller)
{
    TDialogs *dialogs = TDialogs::instance();
    if (controller ? !devLoaded() : !termLoaded())
        return;
    QFile *&obj = fileOf(controller);
    if (!obj) {
        const QString filter = controller ? tr("файл контроллера (*.kcd);;") : tr("файл терминала (*.tcd);;");
        const QString name = completed(
            dialogs->saveFileNameWithSuffix(&w, tr("Сохранить файл"), QString(), filter, suffixOf(controller)),
            controller);
        if (name.isEmpty())
            return;
        obj = new QFile(name);
    }
    const QString name = obj->fileName();
    quint8 *img = controller ? reinterpret_cast<quint8 *>(&devFile) : reinterpret_cast<quint8 *>(&termFile);
    const int size = controller ? int(TDevFile_Size) : int(TTermFile_Size);
    // Written beside the old file and renamed over it only when complete;
    // into the file directly only where the folder refuses new files but
    // the file itself may be written.
    QSaveFile out(name);
    const QFileInfo target(name);
    // All three must hold: an existing file, writable, in a folder that is not.
    out.setDirectWriteFallback(target.isFile() && target.isWritable()
                               && !QFileInfo(target.absolutePath()).isWritable());
    if (!out.open(QIODevice::WriteOnly)) {
        dialogs->warning(&w, w.windowTitle(), tr("Файл ") + name + tr(" не удалось открыть."));
        return;
    }
    // The sum covers all but its own two bytes and goes into the image low byte first, as read()
    // checks it; it is computed here so that it matches edits made since the last save.
    const quint16 sum = crc->crc16(img + 2, unsigned(size - 2));
    img[0] = quint8(sum);
    img[1] = quint8(sum >> 8);
    const bool written = out.write(reinterpret_cast<const char *>(img), size) == size;
    // Outside the direct mode the old file is untouched until commit() succeeds, so a short write
    // or a failed rename does not damage it.
    if (!written || !out.commit()) {
        out.cancelWriting();
        dialogs->warning(&w, w.windowTitle(), tr("Файл ") + name + tr(" не удалось записать."));
        return;
    }
    addRecent(name);
    const QString word = tr(controller ? WriteWordDev : WriteWordTerm);
    w.showStatus(tr("Файл ") + word + tr(" сохранен"));
    emit w.mes(tr("Конфигурация ") + word + QStringLiteral("(") + QString::number(size) + tr(" байт)")
               + tr(" записана в файл: ") + name);
}

void TDocuments::addRecent(const QString &path)
{
    w.setWindowFilePath(path);
    QSettings settings;
    const QLatin1String key(TSettingsKeys::RecentFiles);
    QStringList files = settings.value(key).toStringList();
    // Removing first avoids a duplicate and moves the path to the front: A, B, C with B saved
    // becomes B, A, C.
    files.removeAll(path);
    files.prepend(path);
    while (files.size() > TK526::RecentMax)
        files.removeLast();
    settings.setValue(key, files);
    // Reads the list back from the settings, so it runs after setValue().
    fillRecentMenu();
}

void TDocuments::fillRecentMenu()
{
    const QStringList files = QSettings().value(QLatin1String(TSettingsKeys::RecentFiles)).toStringList();
    const int n = qMin(files.size(), int(TK526::RecentMax));
    for (int i = 0; i < n; ++i) {
        // Entry 0 for /x/a.kcd shows as 1 a.kcd with 1 as the shortcut key; the full path travels
        // in the data.
        w.recentAction(i)->setText(tr("&%1 %2").arg(i + 1).arg(QFileInfo(files.at(i)).fileName()));
        w.recentAction(i)->setData(files.at(i));
        w.recentAction(i)->setVisible(true);
    }
    for (int i = n; i < TK526::RecentMax; ++i)
        w.recentAction(i)->setVisible(false);
    w.recentSeparator()->setVisible(n > 0);
}

// image must hold at least sizeof devFile bytes; it may be devFile itself, which skips the copy,
// as memcpy must not overlap.
void TDocuments::adoptDevImage(const quint8 *image)
{
    if (image != reinterpret_cast<const quint8 *>(&devFile))
        std::memcpy(&devFile, image, sizeof devFile);
    // Set before the rebuild, because buildDevTree() returns at once unless the configuration
    // counts as loaded.
    devFile.kind = TDevFile_KindController;
    trees.buildDevTree(true);
}

void TDocuments::adoptTermImage(const quint8 *image)
{
    if (image != reinterpret_cast<const quint8 *>(&termFile))
        std::memcpy(&termFile, image, sizeof termFile);
    termFile.kind = TDevFile_KindTerminal;
    trees.buildTermTree(true);
    feed.send();
}

// Only switches off; the tree builders switch both actions on when a configuration arrives.
void TDocuments::saveActionsFollow()
{
    if (devLoaded() || termLoaded())
        return;
    w.action(TK526::ActSave)->setEnabled(false);
    w.action(TK526::ActSaveAs)->setEnabled(false);
}

void TDocuments::closeDevConfig()
{
    // Cleared before resetDevTree(), whose task items depend on devLoaded().
    if (devLoaded())
        devFileClear(devFile);
    forget(true);
    w.windows().clearTree(w.devTree());
    // The current visibility is passed back, so closing neither opens nor hides the dock.
    trees.resetDevTree(w.dock(TK526::DockDev)->isVisible());
    saveActionsFollow();
}

void TDocuments::closeTermConfig()
{
    if (termLoaded()) {
        std::memset(&termFile, 0, sizeof termFile);
        termFile.kind = TDevFile_KindNone;
    }
    forget(false);
    feed.cancel(); // the engines keep what they have
    w.windows().clearTree(w.termTree());
    trees.resetTermTree(w.dock(TK526::DockRad)->isVisible());
    saveActionsFollow();
}
