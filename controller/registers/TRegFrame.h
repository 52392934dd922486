#pragma once

#include <QString>
#include <functional>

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

    QVBoxLayout *body = nullptr;   // where the editor puts its value groups
    QPushButton *bTest = nullptr;  // null without a test
    QPushButton *bReset = nullptr;
    QPushButton *bSave = nullptr;
    QPushButton *bClose = nullptr;
};
