#pragma once

#include <QMdiSubWindow>
#include <QPushButton>
#include <QSignalMapper>

// The radio group panel: one checkable button per channel (the group's
// members) and a group PTT key. It only signals the terminal dock.
class TTermGrp : public QMdiSubWindow
{
    Q_OBJECT
public:
    enum : int { Radios = 8 };

    TTermGrp();

    bool isRad(quint8 num) const;
    void setRad(quint8 num, bool en);
    void setRadText(quint8 num, const QString &s);
    void setPtt(bool on);

    QPushButton &radioButton(int i) { return buttons[i]; }
    QPushButton &pttKey() { return ptt; }

signals:
    void Delete();
    void RadChange(uchar num);
    void PttChange(bool en);

private slots:
    void toggledButtonRad(int num);
    void toggledButtonPtt(bool en);

protected:
    void closeEvent(QCloseEvent *e) override;

private:
    QPushButton buttons[Radios];
    QPushButton ptt;
    QSignalMapper radMapper;
};
