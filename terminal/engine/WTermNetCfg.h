#pragma once

#include <QMdiSubWindow>

#include "terminal/engine/TTermNetCfg.h"

class QPushButton;
class QTabWidget;
class TK526;
class WTermNetCfgPage;

// Settings window of one terminal IP channel. Edits a private copy of the
// caller's record; Save (or service level 0) copies it back.
class WTermNetCfg : public QMdiSubWindow
{
    Q_OBJECT
public:
    enum : int { MaxPages = 10 };

    // main may be null; the caller adds the window to its MDI area. With
    // level 0 the defaults are written into *cfg and the window closes at
    // once (the caller deletes it).
    WTermNetCfg(TK526 *main, TTermNetCfg *cfg, quint8 ch, quint8 level);

    WTermNetCfgPage *page(int i) const { return i >= 0 && i < MaxPages ? pages[i] : nullptr; }
    QTabWidget *tabs() const { return tab; }

signals:
    void reqClose(QString name, bool saved);

public slots:
    void Quit();
    void Save();
    void Default();

private:
    quint8 ch;
    TTermNetCfg *cfg;
    TTermNetCfg copy;
    quint8 level;
    QTabWidget *tab;
    QPushButton *saveButton;
    QPushButton *defaultButton;
    QPushButton *quitButton;
    WTermNetCfgPage *pages[MaxPages];
    TK526 *main;
};
