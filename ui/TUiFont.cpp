/*
 * Only ever shrinks the font; one sized in pixels reports -1 and stays.
 */
#include "ui/TUiFont.h"

#include <QApplication>
#include <QFont>

void TUiFont::apply()
{
    QFont f = QApplication::font();
    if (f.pointSizeF() > PointSize) {
        f.setPointSizeF(PointSize);
        QApplication::setFont(f);
    }
}
