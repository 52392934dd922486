#pragma once

#include <QObject>
#include <QStringList>

class TDevThread;

// Records what the USB link reports, in the GUI thread: the link's signals
// reach this object queued, as they reach the windows. Every event is one
// line: "mes:<text>", "conn:1", "readStt:<model>", "readCnt:<n>",
// "readStp", "readErr", and "<signal><mem index>[:<arg>]" for the TMem
// objects ("Stt3:1025", "Cnt1:64", "Chk0", "Stp2", "Err1").
class TLinkProbe : public QObject
{
    Q_OBJECT
public:
    explicit TLinkProbe(TDevThread *link);

    // Waits until the link thread has ended and its signals are delivered.
    bool waitIdle(int timeoutMs = 10000);

    QStringList events;
    QStringList lines() const;          // the mes texts only
    QList<bool> states() const;         // the conn values only
    QByteArray lastImage;               // copy of the last readStp image

private:
    TDevThread *link;
};
