#pragma once

#include <QApplication>
#include <QMdiSubWindow>
#include <QStyle>
#include <QStyleOptionTitleBar>

// The options a sub-window's title bar is drawn with, its rectangle laid
// out as the sub-window lays it out: inside the frame's border, as high as
// the style's title bar less that border.
inline QStyleOptionTitleBar titleBarOption(QMdiSubWindow *sub)
{
    QStyleOptionTitleBar opt;
    opt.initFrom(sub);
    opt.titleBarFlags = sub->windowFlags();
    opt.titleBarState = sub->windowState();
    opt.subControls = QStyle::SC_All;
    opt.icon = sub->windowIcon();
    opt.text = sub->windowTitle();
    opt.fontMetrics = QFontMetrics(QApplication::font("QMdiSubWindowTitleBar"));
    const int border = sub->style()->styleHint(QStyle::SH_TitleBar_NoBorder, &opt, sub) ? 0 : 4;
    const int height = sub->style()->pixelMetric(QStyle::PM_TitleBarHeight, &opt, sub);
    opt.rect = QRect(border, border, sub->width() - 2 * border, height - border);
    return opt;
}
