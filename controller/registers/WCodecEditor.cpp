#include "controller/registers/WCodecEditor.h"

#include <QPushButton>
#include <cstring>

#include "controller/registers/TRegLiveTest.h"

WCodecEditor::WCodecEditor(TDevThread *thr, quint8 *block, quint16 *copy, int words,
                           const QString &objectName, const QString &title, int quietMs, bool connected)
    : QWidget(nullptr), frame(this, objectName, title, TRegFrame::Test::Toggle, tr("Контроль")),
      live(new TRegLiveTest(this, quietMs)), thr(thr), block(block), copy(copy), words(words)
{
    frame.bTest->setEnabled(connected);
    connect(frame.bReset, &QPushButton::clicked, this, &WCodecEditor::Default);
    connect(frame.bSave, &QPushButton::clicked, this, &WCodecEditor::Save);
    connect(frame.bClose, &QPushButton::clicked, this, &WCodecEditor::Quit);
    connect(frame.bTest, &QPushButton::toggled, this, &WCodecEditor::Test);
}

void WCodecEditor::Save()
{
    store();
    std::memcpy(block, copy, size_t(words) * sizeof(quint16));
    emit reqClose(windowTitle(), true);
}

void WCodecEditor::Quit()
{
    emit reqClose(windowTitle(), false);
}

void WCodecEditor::Test(bool on)
{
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
