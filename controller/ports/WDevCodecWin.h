#pragma once

#include "controller/ports/WDevSettingsWin.h"
#include "ui/TDialogParts.h"
#include "ui/TLevels.h"

class QGridLayout;
class QPushButton;
class QTimer;
class TDevThread;
class TK526;

// Frame of the decoder and encoder windows: a grid of rows at the top, a
// line and the buttons at the bottom ("Контроль" shown at levels 6 and 10
// only), the trial timer and the link state. Nothing is sent to the
// controller: the trial slots only manage "Контроль" and the timer.
class WDevCodecWin : public WDevSettingsWin
{
    Q_OBJECT
public:
    enum : int { WindowWidth = 410, WindowHeight = 385, TrialMs = 1000 };

    ~WDevCodecWin() override;

    QPushButton *testButton() const { return bTest; }
    QPushButton *defaultButton() const { return bDefault; }
    QPushButton *saveButton() const { return bSave; }
    QPushButton *quitButton() const { return bQuit; }
    QTimer *trialTimer() const { return timer; }
    // Levels that show the extra rows and "Контроль".
    static bool extraShown(int level) { return TLevels::unlocks(level, TLevelFeature::CoderExtras); }

protected slots:
    void Test(bool on);
    void TestSet(int);
    virtual void TestStt() {}
    void Conn(bool up);

protected:
    // labelShare: the label column's share of the usable width.
    WDevCodecWin(TDevThread *thr, const QString &icon, int level, double labelShare);

    // A row of the grid (level-dependent rows are built hidden, outside it).
    void addRow(const QString &label, QWidget *control, bool shown = true);
    int comboWidth() const { return controlWidth - 2; }
    int spinWidth() const { return comboWidth() / 2; }
    int level() const { return lvl; }

    enum : int { RowHeight = TDialogParts::RowHeight };

private:
    int lvl;
    int controlWidth;
    QWidget *form;
    QGridLayout *grid;
    int rows = 0;
    QTimer *timer;
    QPushButton *bTest;
    QPushButton *bDefault;
    QPushButton *bSave;
    QPushButton *bQuit;
};
