#pragma once

#include <QPlainTextEdit>

// The program log view: as wide as the dock, 80 pixels high.
class CLogEdit : public QPlainTextEdit
{
    Q_OBJECT
public:
    explicit CLogEdit(QWidget *parent = nullptr) : QPlainTextEdit(parent) {}
    QSize sizeHint() const override;
};
