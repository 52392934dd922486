#pragma once

#include "controller/registers/WRegEditor.h"

class TDevThread;
class TRegLiveTest;

// What the codec-word editors with a live test share besides the editor
// base: the live test and its button.
class WCodecEditor : public WRegEditor
{
    Q_OBJECT
public:
    TRegLiveTest *live;

public slots:
    void Test(bool on);
    void TestSet(int bit);
    virtual void TestStt() = 0;
    void Conn(bool up);

protected:
    WCodecEditor(TDevThread *thr, quint8 *block, quint16 *copy, int words, const QString &objectName,
                 const QString &title, int quietMs, bool connected);
    // The private copy into the form.
    virtual void fill() = 0;
    // The end of the editor's constructor: level 0 writes the defaults and
    // closes; any other level fills the form.
    void finish(int level);
};
