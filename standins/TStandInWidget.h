#pragma once

#include <QWidget>

// Common frame of the stand-in register editors: plain widgets that the MDI
// area wraps, with the editors' closing protocol and link-state slot.
class TStandInWidget : public QWidget
{
    Q_OBJECT
public:
    explicit TStandInWidget(const QString &cls);

    void closeIfLevelZero(int level);

    int connCalls = 0;     // Conn() calls seen
    bool lastConn = false; // last link state seen

public slots:
    void Quit();
    void Save();
    void Default() {}
    void Conn(bool en);

signals:
    void reqClose(QString name, bool saved);
};
