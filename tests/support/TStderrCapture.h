#pragma once

#include <QDir>
#include <QStringList>
#include <QTemporaryFile>
#include <cstdio>
#include <unistd.h>

// Collects what this process writes to standard error (the audio client
// libraries write there) while it lives.
class TStderrCapture
{
public:
    TStderrCapture() : file(QDir::tempPath() + QStringLiteral("/k516-stderr-XXXXXX"))
    {
        file.open();
        std::fflush(stderr);
        saved = ::dup(2);
        ::dup2(file.handle(), 2);
    }
    ~TStderrCapture() { restore(); }
    // Restores standard error; the lines written meanwhile.
    QStringList restore()
    {
        if (saved >= 0) {
            std::fflush(stderr);
            ::dup2(saved, 2);
            ::close(saved);
            saved = -1;
            file.seek(0);
            lines = QString::fromLocal8Bit(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        }
        return lines;
    }

private:
    QTemporaryFile file;
    int saved = -1;
    QStringList lines;
};
