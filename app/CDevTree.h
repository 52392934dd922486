#pragma once

#include <QTreeWidget>

// Device tree of a dock: 190 pixels wide, as high as the dock.
class CDevTree : public QTreeWidget
{
    Q_OBJECT
public:
    explicit CDevTree(QWidget *parent = nullptr) : QTreeWidget(parent) {}
    QSize sizeHint() const override;
};
