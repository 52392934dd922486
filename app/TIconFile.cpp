/*
 * Serves drawing and measuring from one QIcon that file() loads at the first such request and
 * keeps; until then a file lookup alone answers whether the icon is null.
 */
#include "app/TIconFile.h"

#include <QFile>
#include <QPainter>

const QIcon &TIconFile::file() const
{
    if (!read) {
        loaded = QIcon(path);
        // Set whatever the load gave, so a missing file is not tried again at each paint.
        read = true;
    }
    return loaded;
}

bool TIconFile::exists() const
{
    // Looked up once: a file that appears later still counts as missing until the icon is read.
    if (present < 0)
        present = QFile::exists(path) ? 1 : 0;
    return present == 1;
}

void TIconFile::paint(QPainter *painter, const QRect &rect, QIcon::Mode mode, QIcon::State state)
{
    file().paint(painter, rect, Qt::AlignCenter, mode, state);
}

QSize TIconFile::actualSize(const QSize &size, QIcon::Mode mode, QIcon::State state)
{
    return file().actualSize(size, mode, state);
}

QPixmap TIconFile::pixmap(const QSize &size, QIcon::Mode mode, QIcon::State state)
{
    return file().pixmap(size, mode, state);
}

QList<QSize> TIconFile::availableSizes(QIcon::Mode mode, QIcon::State state) const
{
    return file().availableSizes(mode, state);
}

void TIconFile::virtual_hook(int id, void *data)
{
    // Menus ask every action whether it has an icon: the file's presence
    // answers that until it is read.
    if (id == QIconEngine::IsNullHook)
        *static_cast<bool *>(data) = read ? loaded.isNull() : !exists();
    else
        QIconEngine::virtual_hook(id, data); // scaled pixmaps through pixmap()
}
