#pragma once

#include <QMdiSubWindow>

class QLabel;
class QPushButton;

// The about window: logo, product line and program version.
class WInfo : public QMdiSubWindow
{
    Q_OBJECT
public:
    WInfo(QWidget *main, quint8 a, quint8 b, quint8 c);

    QLabel *version = nullptr;
    QPushButton *bClose = nullptr;

public slots:
    void Quit();

signals:
    void reqClose(QString name, bool saved);
};
