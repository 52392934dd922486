/*
 * Sizes the log from its parent's width, or from the stock hint without one.
 */
#include "app/CLogEdit.h"

QSize CLogEdit::sizeHint() const
{
    const QWidget *p = parentWidget();
    return QSize(p ? p->width() : QPlainTextEdit::sizeHint().width(), 80);
}
