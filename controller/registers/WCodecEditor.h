#pragma once

#include <QWidget>

#include "controller/registers/TRegFrame.h"

class TDevThread;
class TRegLiveTest;

// What the codec-word editors with a live test share: the frame and its
// buttons, the live test, and closing with or without storing the private
// copy of the words into the image block.
class WCodecEditor : public QWidget
{
    Q_OBJECT
public:
    TRegFrame frame;
    TRegLiveTest *live;

signals:
    void reqClose(QString name, bool saved);

public slots:
    void Quit();
    void Save();
    virtual void Default() = 0;
    void Test(bool on);
    void TestSet(int bit);
    virtual void TestStt() = 0;
    void Conn(bool up);

protected:
    WCodecEditor(TDevThread *thr, quint8 *block, quint16 *copy, int words, const QString &objectName,
                 const QString &title, int quietMs, bool connected);
    // The form's values into the private copy.
    virtual void store() = 0;

    TDevThread *thr;
    quint8 *block;

private:
    quint16 *copy;
    int words;
};
