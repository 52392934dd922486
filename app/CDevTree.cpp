/*
 * Sizes the tree from its parent's height, or from the stock hint without one.
 */
#include "app/CDevTree.h"

QSize CDevTree::sizeHint() const
{
    const QWidget *p = parentWidget();
    return QSize(190, p ? p->height() : QTreeWidget::sizeHint().height());
}
