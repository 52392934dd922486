/*
 * Ties the test button and the link state of a codec-word editor to its live test.
 */
#include "controller/registers/WCodecEditor.h"

#include <QPushButton>

#include "controller/registers/TRegLiveTest.h"

WCodecEditor::WCodecEditor(TDevThread *thr, quint8 *block, quint16 *copy, int words,
                           const QString &objectName, const QString &title, int quietMs, bool connected)
    : WRegEditor(objectName, title, TRegFrame::Test::Toggle, tr("Контроль"), thr, block, copy,
                 words * int(sizeof(quint16))),
      live(new TRegLiveTest(this, quietMs))
{
    frame.bTest->setEnabled(connected);
    connect(frame.bTest, &QPushButton::toggled, this, &WCodecEditor::Test);
}

void WCodecEditor::finish(int level)
{
    // Derived constructors must call this themselves: fill() is pure virtual here and cannot be
    // reached from this class's own constructor.
    if (open(this, level))
        fill();
}

void WCodecEditor::Test(bool on)
{
    // Popping the button up emits toggled only if it was down, so the call back into this slot
    // ends at once.
    live->test(on, this, frame.bTest);
}

void WCodecEditor::TestSet(int bit)
{
    live->mark(bit);
}

void WCodecEditor::Conn(bool up)
{
    frame.conn(up, [this] { Test(false); });
}
