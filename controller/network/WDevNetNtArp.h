#pragma once

#include <QMdiSubWindow>

class QPushButton;
class QSpinBox;

// The NT controller's ARP address hold time, 1..65535 s: one word at image
// offset 2128. Only Save (and level 0, which writes the default 120 and
// closes unseen) writes the image.
class WDevNetNtArp : public QMdiSubWindow
{
    Q_OBJECT
public:
    enum : int { DefaultHoldTime = 120, ButtonDefault = 0, ButtonSave, ButtonQuit };

    WDevNetNtArp(QWidget *parent, quint8 *word, int level);

    QSpinBox *holdTime() const { return editor; }
    QPushButton *button(int i) const { return buttons[i]; }

signals:
    void reqClose(QString name, bool saved);

public slots:
    void Quit();
    void Save();
    void Default();

private:
    quint8 *word;
    QPushButton *buttons[3];
    QSpinBox *editor;
};
