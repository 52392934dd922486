/*
 * Lays out the common form of the register editors and handles what they share when they open and
 * when the link changes. The constructor leaves the body empty for the editor to fill and hands
 * out the buttons unconnected. open() belongs at the end of the editor's construction, conn() at
 * each change of the link.
 */
#include "controller/registers/TRegFrame.h"

#include <QPushButton>
#include <QVBoxLayout>
#include <QWidget>

#include "link/TDevFileHdr.h"
#include "ui/TDialogParts.h"

namespace {
const int FormW = 400;
const int FormH = 350;
const int ButtonW = 75;
const int ButtonH = 23;

QPushButton *frameButton(const QString &name, const QString &text)
{
    auto *b = new QPushButton(text);
    b->setObjectName(name);
    b->setMinimumSize(ButtonW, ButtonH);
    return b;
}
} // namespace

TRegFrame::TRegFrame(QWidget *form, const QString &objectName, const QString &title, Test test,
                     const QString &testText)
{
    form->setObjectName(objectName);
    form->setWindowTitle(title);
    form->setFixedSize(FormW, FormH);
    auto *v = new QVBoxLayout(form);
    v->setContentsMargins(6, 6, 6, 6);
    body = new QVBoxLayout;
    body->setContentsMargins(0, 0, 0, 0);
    // Stretch 1 gives the spare height to the body, so the line and the buttons stay at the
    // bottom.
    v->addLayout(body, 1);
    TDialogParts::addLine(v);
    QList<QPushButton *> row;
    // Without a test bTest stays null, and conn() then does nothing.
    if (test != Test::None) {
        bTest = frameButton(QStringLiteral("bTest"), testText);
        bTest->setCheckable(test == Test::Toggle);
        row << bTest;
    }
    bReset = frameButton(QStringLiteral("bReset"), QObject::tr("Сброс"));
    bSave = frameButton(QStringLiteral("bSave"), QObject::tr("Сохранить"));
    bClose = frameButton(QStringLiteral("bClose"), QObject::tr("Закрыть"));
    row << bReset << bSave << bClose;
    TDialogParts::addButtons(v, row);
}

bool TRegFrame::isNt(const TDevFileHdr *hdr)
{
    return hdr && hdr->edition() == 1;
}

void TRegFrame::conn(bool up, const std::function<void()> &testOff)
{
    if (!bTest)
        return;
    // A checked toggle button emits toggled here, before it is disabled; a push button is not
    // checkable and ignores the call.
    bTest->setChecked(false);
    if (up) {
        bTest->setEnabled(true);
    } else {
        // Runs even if the line above has already ended the test, so testOff must bear being
        // called twice in a row.
        testOff();
        bTest->setEnabled(false);
    }
}

bool TRegFrame::open(QWidget *form, int level, const std::function<void()> &writeDefaults)
{
    if (level == 0) {
        writeDefaults();
        form->close();
        return false;
    }
    // Only now: closed at level 0 the editor stays for its creator to delete.
    form->setAttribute(Qt::WA_DeleteOnClose);
    return true;
}
