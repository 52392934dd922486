#pragma once

#include <QMdiSubWindow>

#include "terminal/engine/TAudOutCfg.h"

class QComboBox;
class QPushButton;
class QSpinBox;
class TK526;

// Audio output settings of one channel: playback device and the length of
// its jitter buffer, fixed or adaptive.
class WAudOut : public QMdiSubWindow
{
    Q_OBJECT
public:
    WAudOut(TK526 *main, TAudOutCfg *cfg, quint8 level);

signals:
    void reqClose(QString name, bool saved);

public slots:
    void Quit();
    void Save();
    void Default();
    void chgMode(int index);

private:
    void setCfg();
    void getCfg();

    TAudOutCfg *cfg;
    TAudOutCfg copy; // what the controls edit until Save
    QPushButton *btnDefault;
    QPushButton *btnSave;
    QPushButton *btnQuit;
    QComboBox *boxDevice;
    QComboBox *boxMode;
    QSpinBox *spinBuffer;
    QSpinBox *spinLimit;
};
