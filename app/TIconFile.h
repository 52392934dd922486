#pragma once

#include <QIcon>
#include <QIconEngine>
#include <QString>

// An icon read from its image file only when first drawn or measured:
// most actions and tree items are built long before they are seen (closed
// menus, hidden docks), and opening an image file costs more than the item.
class TIconFile : public QIconEngine
{
public:
    explicit TIconFile(const QString &path) : path(path) {}

    static QIcon icon(const QString &path) { return QIcon(new TIconFile(path)); }

    void paint(QPainter *painter, const QRect &rect, QIcon::Mode mode, QIcon::State state) override;
    QSize actualSize(const QSize &size, QIcon::Mode mode, QIcon::State state) override;
    QPixmap pixmap(const QSize &size, QIcon::Mode mode, QIcon::State state) override;
    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) const override;
    QString key() const override { return QStringLiteral("TIconFile"); }
    QIconEngine *clone() const override { return new TIconFile(*this); }
    void virtual_hook(int id, void *data) override;

private:
    const QIcon &file() const;
    bool exists() const; // the file's presence, looked up once

    QString path;
    mutable QIcon loaded;
    mutable bool read = false;
    mutable int present = -1; // -1 not looked up yet
};
