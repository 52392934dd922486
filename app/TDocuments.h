#pragma once

#include <QCoreApplication>
#include <QScopedPointer>
#include <QString>

#include "app/TTermFile.h"
#include "link/TDevFile.h"
#include "link/TDevFileHdr.h"

class QFile;
class TCrc16;
class TDevTrees;
class TEngineFeed;
class TK526;

// The two configuration documents: the controller and terminal images, the
// image a read task fills, their files (the reader, the writer, Save and
// Save As, the start-up load, the recent file list) and closing one.
class TDocuments
{
    Q_DECLARE_TR_FUNCTIONS(TDocuments)
public:
    TDocuments(TK526 &w, TDevTrees &trees, TEngineFeed &feed);
    ~TDocuments();

    TDevFile &devImage() { return devFile; }
    TDevFile &readImage() { return readFile; }
    TTermFile &termImage() { return termFile; }
    const TTermFile &termImage() const { return termFile; }
    TDevFileHdr &header() { return hdr; }
    const TDevFileHdr &header() const { return hdr; }
    bool devLoaded() const { return devFile.kind == TDevFile_KindController; }
    bool termLoaded() const { return termFile.kind == TDevFile_KindTerminal; }

    // Adopting an image: copied in unless it is already the document's own,
    // marked loaded, its tree built with the dock shown; a terminal image
    // goes to the engines too.
    void adoptDevImage(const quint8 *image);
    void adoptTermImage(const quint8 *image);
    // A loaded configuration closed: its image cleared, its file forgotten,
    // its tree reset (its windows closed).
    void closeDevConfig();
    void closeTermConfig();

    QString fileName(bool controller) const;
    // The document forgets its file.
    void forget(bool controller);

    // The reader. At start-up it refuses a controller image and leaves the
    // hand-off to the engines to the caller.
    bool read(const QString &path, bool startup);
    void open();
    void openRecent(const QString &path);
    void loadStartup();
    void save();
    void saveAs();
    void write(bool controller);

    void addRecent(const QString &path);
    void fillRecentMenu();

    // Largest file the reader takes in; anything longer is damaged for both kinds.
    static const int FileMax = 4096;

private:
    QFile *&fileOf(bool controller) { return controller ? devQFile : termQFile; }
    // The extension of a kind's files, without the dot.
    static QString suffixOf(bool controller);
    // A name typed without an extension gets that of the kind written, so
    // that Open's filter and the start-up load find the file again; empty
    // when the file of the completed name is there and is to be kept.
    QString completed(const QString &name, bool controller);
    // Save and Save As disabled once neither configuration is loaded.
    void saveActionsFollow();

    TK526 &w;
    TDevTrees &trees;
    TEngineFeed &feed;
    QScopedPointer<TCrc16> crc;
    TDevFileHdr hdr;
    TDevFile devFile;
    TDevFile readFile;
    TTermFile termFile;
    QFile *devQFile = nullptr;
    QFile *termQFile = nullptr;
};
