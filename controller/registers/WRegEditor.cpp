/*
 * Connects the frame's three buttons to the editor and copies its private copy into the caller's
 * block. Save runs store() first, so the form's current values reach the block; Quit emits the
 * same signal with false and writes nothing.
 */
#include "controller/registers/WRegEditor.h"

#include <QPushButton>
#include <cstring>

WRegEditor::WRegEditor(const QString &objectName, const QString &title, TRegFrame::Test test,
                       const QString &testText, TDevThread *thr, quint8 *block, void *copy, int bytes)
    : QWidget(nullptr), frame(this, objectName, title, test, testText), thr(thr), block(block), copy(copy),
      bytes(bytes)
{
    connect(frame.bReset, &QPushButton::clicked, this, &WRegEditor::Default);
    connect(frame.bSave, &QPushButton::clicked, this, &WRegEditor::Save);
    connect(frame.bClose, &QPushButton::clicked, this, &WRegEditor::Quit);
}

bool WRegEditor::open(int level)
{
    return TRegFrame::open(this, level, [this] { writeDefaults(); });
}

void WRegEditor::writeDefaults()
{
    // Default() is pure virtual here, so open() belongs in the derived constructor.
    Default();
    std::memcpy(block, copy, size_t(bytes));
}

void WRegEditor::Save()
{
    store();
    std::memcpy(block, copy, size_t(bytes));
    emit reqClose(windowTitle(), true);
}

void WRegEditor::Quit()
{
    emit reqClose(windowTitle(), false);
}
