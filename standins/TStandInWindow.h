#pragma once

#include <QMdiSubWindow>

class QLabel;

// Common frame of the stand-in MDI windows: a label naming the class and the
// closing protocol (Quit reports not saved, Save reports saved). Constructed
// with level 0 a stand-in closes itself at once but is not deleted.
class TStandInWindow : public QMdiSubWindow
{
    Q_OBJECT
public:
    explicit TStandInWindow(const QString &cls);

    // Level-0 rule: close before the constructor returns.
    void closeIfLevelZero(int level);

    int connCalls = 0;     // Conn() calls seen
    bool lastConn = false; // last link state seen

public slots:
    void Quit();
    void Save();
    void Default() {}
    void Conn(bool en) { ++connCalls; lastConn = en; }

signals:
    void reqClose(QString name, bool saved);
};
