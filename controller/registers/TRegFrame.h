#pragma once

#include <QObject>
#include <QString>
#include <functional>

#include "link/TDevThread.h"

class QPushButton;
class QVBoxLayout;
class QWidget;
class TDevFileHdr;

// The form every register editor shares: a fixed 400 x 350 form with its
// object name and title, the value area on top, a sunken line and the
// centred row of bTest, bReset, bSave and bClose.
class TRegFrame
{
public:
    enum class Test { None, Toggle, Push };

    TRegFrame(QWidget *form, const QString &objectName, const QString &title, Test test,
              const QString &testText = QString());

    // NT when the image's header says so; LT for anything else (no header,
    // an unknown edition), so no table is indexed past its end.
    static bool isNt(const TDevFileHdr *hdr);

    // The link state: the test button pops up (a running test goes off
    // through its toggled signal); down also runs testOff and disables it.
    void conn(bool up, const std::function<void()> &testOff);

    // The end of an editor's constructor. Level 0: writeDefaults puts the
    // defaults into the image and the form closes, without delete-on-close,
    // for its creator to delete; false. Otherwise the form is deleted on
    // close; true, and the caller fills the form.
    static bool open(QWidget *form, int level, const std::function<void()> &writeDefaults);
    // The same for an editor with a link: opened, it follows the link's
    // state through E::Conn.
    template <class E>
    static bool open(E *form, int level, TDevThread *thr, const std::function<void()> &writeDefaults)
    {
        if (!open(static_cast<QWidget *>(form), level, writeDefaults))
            return false;
        if (thr)
            QObject::connect(thr, &TDevThread::conn, form, &E::Conn);
        return true;
    }

    QVBoxLayout *body = nullptr;   // where the editor puts its value groups
    QPushButton *bTest = nullptr;  // null without a test
    QPushButton *bReset = nullptr;
    QPushButton *bSave = nullptr;
    QPushButton *bClose = nullptr;
};
