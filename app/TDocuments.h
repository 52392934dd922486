#pragma once

#include <QCoreApplication>
#include <QScopedPointer>
#include <QString>

class QFile;
class TCrc16;
class TK526;

// The two configuration documents' files: the reader, the writer, Save and
// Save As, the start-up load and the recent file list.
class TDocuments
{
    Q_DECLARE_TR_FUNCTIONS(TDocuments)
public:
    explicit TDocuments(TK526 &w);
    ~TDocuments();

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
    QFile *&fileOf(bool controller) { return controller ? devFile : termFile; }

    TK526 &w;
    QScopedPointer<TCrc16> crc;
    QFile *devFile = nullptr;
    QFile *termFile = nullptr;
};
