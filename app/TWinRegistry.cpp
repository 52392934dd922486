/*
 * Keeps the title-to-number map in step with the tree items and the MDI sub-windows. addLeaf()
 * registers a title built from path and name; the clear functions build it again from the item
 * texts, so both must agree for a title to be found. Closing goes by title: the sub-window is
 * looked up by its windowTitle(), its signals to receiver are cut, and it is marked as closing
 * before close() runs.
 */
#include "app/TWinRegistry.h"

#include <QIcon>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTreeWidget>
#include <QTreeWidgetItem>

namespace {
// Marks a sub-window whose close has been started, so it is closed once.
const char *const ClosingProperty = "k516Closing";
// Set on a sub-window that wraps a plain widget (the register editors).
const char *const WrappedProperty = "k516Wrapped";
const QLatin1String Separator(" - ");
} // namespace

TWinRegistry::TWinRegistry(QMdiArea *mdi, QObject *receiver) : mdi(mdi), receiver(receiver)
{
}

QString TWinRegistry::titleOf(int num) const
{
    for (auto it = titles.cbegin(); it != titles.cend(); ++it)
        if (it.value() == num)
            return it.key();
    return QString();
}

QString TWinRegistry::join(const QStringList &path, const QString &name)
{
    // The pieces are joined with nothing between them, so each piece after the first brings its
    // own separator: {"Dock", " - Ports"} with "Radio" gives "Dock - Ports - Radio". A null name
    // adds nothing, while an empty one still adds the separator.
    QString title = path.join(QString());
    if (!name.isNull())
        title += Separator + name;
    return title;
}

namespace {
QTreeWidgetItem *makeItem(const QString &name, const QIcon &icon)
{
    auto *item = new QTreeWidgetItem;
    item->setText(0, name);
    item->setIcon(0, icon);
    return item;
}
} // namespace

QTreeWidgetItem *TWinRegistry::addNode(QTreeWidget *tree, const QString &name, const QIcon &icon)
{
    QTreeWidgetItem *item = makeItem(name, icon);
    tree->addTopLevelItem(item);
    return item;
}

QTreeWidgetItem *TWinRegistry::addNode(QTreeWidgetItem *parent, const QString &name, const QIcon &icon)
{
    QTreeWidgetItem *item = makeItem(name, icon);
    parent->addChild(item);
    return item;
}

QTreeWidgetItem *TWinRegistry::addLeaf(QTreeWidgetItem *parent, const QStringList &path,
                                       const QString &name, const QIcon &icon, int num)
{
    titles.insert(join(path, name), num);
    return addNode(parent, name, icon);
}

QTreeWidgetItem *TWinRegistry::addLeaf(QTreeWidget *tree, const QStringList &path, const QString &name,
                                       const QIcon &icon, int num)
{
    titles.insert(join(path, name), num);
    return addNode(tree, name, icon);
}

void TWinRegistry::clearItem(QTreeWidgetItem *item, QStringList &path)
{
    // The path grows by this item for the recursion and is cut back at the end, so siblings start
    // from the same prefix.
    path.append(Separator + item->text(0));
    const QString title = path.join(QString());
    if (titles.contains(title)) {
        // Must come before the removal, since close() ignores a title that is no longer
        // registered.
        close(title);
        titles.remove(title);
    }
    while (item->childCount() > 0) {
        QTreeWidgetItem *child = item->takeChild(0);
        clearItem(child, path);
        delete child;
    }
    path.removeLast();
}

void TWinRegistry::clearTree(QTreeWidget *tree)
{
    QStringList path{tree->parentWidget() ? tree->parentWidget()->windowTitle() : QString()};
    while (tree->topLevelItemCount() > 0) {
        QTreeWidgetItem *top = tree->takeTopLevelItem(0);
        clearItem(top, path);
        delete top;
    }
}

void TWinRegistry::clearChildren(QTreeWidgetItem *node, const QString &nodeTitle)
{
    while (node->childCount() > 0) {
        QTreeWidgetItem *child = node->takeChild(0);
        // Only direct children are unregistered; titles of deeper items stay in the map.
        titles.remove(nodeTitle + Separator + child->text(0));
        delete child;
    }
}

QMdiSubWindow *TWinRegistry::find(const QString &title) const
{
    const QList<QMdiSubWindow *> list = mdi->subWindowList(QMdiArea::CreationOrder);
    for (QMdiSubWindow *w : list)
        if (w->windowTitle() == title)
            return w;
    return nullptr;
}

void TWinRegistry::close(const QString &title)
{
    QMdiSubWindow *w = find(title);
    if (!w || !titles.contains(title))
        return;
    // Signals may come from the sub-window or from the widget it wraps, so both are cut before the
    // close can emit any.
    w->disconnect(receiver);
    windowOf(w)->disconnect(receiver);
    startClose(w);
}

QWidget *TWinRegistry::windowOf(QMdiSubWindow *sub)
{
    return sub->property(WrappedProperty).toBool() && sub->widget() ? sub->widget() : sub;
}

void TWinRegistry::markWrapped(QMdiSubWindow *sub, bool wrapped)
{
    sub->setProperty(WrappedProperty, wrapped);
}

void TWinRegistry::startClose(QMdiSubWindow *sub)
{
    // Set before close(), so that code running during the close already sees closing() as true.
    sub->setProperty(ClosingProperty, true);
    sub->close();
}

bool TWinRegistry::closing(QMdiSubWindow *sub)
{
    return sub->property(ClosingProperty).toBool();
}
