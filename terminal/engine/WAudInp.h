#pragma once

#include <QMdiSubWindow>

#include "terminal/engine/TAudInpCfg.h"

class QComboBox;
class QPushButton;
class QSpinBox;
class TK526;

// Audio input settings: capture device, PTT or continuous transmission,
// coding and packet duration, voice-controlled PTT.
class WAudInp : public QMdiSubWindow
{
    Q_OBJECT
public:
    WAudInp(TK526 *main, TAudInpCfg *cfg, quint8 level);

signals:
    void reqClose(QString name, bool saved);

public slots:
    void Quit();
    void Save();
    void Default();
    void chgRate(int index);
    void chgVad(int index);

private:
    void setCfg();
    void getCfg();

    TAudInpCfg *cfg;
    TAudInpCfg copy; // what the controls edit until Save
    QPushButton *btnDefault;
    QPushButton *btnSave;
    QPushButton *btnQuit;
    QComboBox *boxDevice;
    QComboBox *boxMode;
    QComboBox *boxVox;
    QComboBox *boxCoding;
    QSpinBox *spinDuration;
    QSpinBox *spinOnLevel;
    QSpinBox *spinOnTime;
    QSpinBox *spinOffLevel;
    QSpinBox *spinOffTime;
};
