#pragma once

#include <QMap>
#include <QString>
#include <QStringList>

class QIcon;
class QMdiArea;
class QMdiSubWindow;
class QObject;
class QTreeWidget;
class QTreeWidgetItem;
class QWidget;

// The title map of the numbered windows and the tree items that register
// them: a leaf's title is its dock's title followed by " - " and the text of
// every item from the top level down. Clearing a tree closes the windows of
// its items without their close handlers.
class TWinRegistry
{
public:
    // receiver: the object the windows' signals were connected to.
    TWinRegistry(QMdiArea *mdi, QObject *receiver);

    const QMap<QString, int> &map() const { return titles; }
    void insert(const QString &title, int num) { titles.insert(title, num); }
    void remove(const QString &title) { titles.remove(title); }
    bool contains(const QString &title) const { return titles.contains(title); }
    int number(const QString &title) const { return titles.value(title); }
    // The first title (in map order) registered for num, empty when none.
    QString titleOf(int num) const;

    static QTreeWidgetItem *addNode(QTreeWidget *tree, const QString &name, const QIcon &icon);
    static QTreeWidgetItem *addNode(QTreeWidgetItem *parent, const QString &name, const QIcon &icon);
    // A node that registers path + " - " + name for num.
    QTreeWidgetItem *addLeaf(QTreeWidgetItem *parent, const QStringList &path, const QString &name,
                             const QIcon &icon, int num);
    QTreeWidgetItem *addLeaf(QTreeWidget *tree, const QStringList &path, const QString &name,
                             const QIcon &icon, int num);
    // Every item of tree removed, its windows closed and unregistered.
    void clearTree(QTreeWidget *tree);
    // The children of node removed and unregistered (their windows stay).
    void clearChildren(QTreeWidgetItem *node, const QString &nodeTitle);

    // The sub-window of the given title (creation order), or null.
    QMdiSubWindow *find(const QString &title) const;
    // Closes the registered window of title, without its close handler.
    void close(const QString &title);

    // A sub-window's own window: the wrapped widget or the sub-window itself.
    static QWidget *windowOf(QMdiSubWindow *sub);
    static void markWrapped(QMdiSubWindow *sub, bool wrapped);
    // Starts closing sub once; closing() tells whether it was started.
    static void startClose(QMdiSubWindow *sub);
    static bool closing(QMdiSubWindow *sub);

    // The title of path + " - " + name.
    static QString join(const QStringList &path, const QString &name = QString());

private:
    void clearItem(QTreeWidgetItem *item, QStringList &path);

    QMdiArea *mdi;
    QObject *receiver;
    QMap<QString, int> titles;
};
