#pragma once

#include <QAbstractButton>
#include <QObject>
#include <QSignalMapper>
#include <QTimer>

class QDial;
class QGroupBox;
class TDevThread;

// The live test of a codec-word editor: a signal mapper over the value
// controls, a quiet-time timer and the mask of words waiting to be sent
// (bit 2^k for word k). Armed, a change of a control restarts the timer;
// when it runs out the editor sends the marked words.
class TRegLiveTest : public QObject
{
    Q_OBJECT
public:
    TRegLiveTest(QObject *editor, int quietMs);

    void map(QDial *dial, int bit);
    void map(QGroupBox *box, int bit);
    void map(QAbstractButton *button, int bit);

    // On: the timer to editor->TestStt(), the mapper to editor->TestSet(int),
    // each connected once however often armed. Off: both disconnected.
    // Either way the mask is dropped and the timer stopped.
    template <class W> void arm(bool on, W *editor)
    {
        mask = 0;
        timer->stop();
        if (on) {
            connect(timer, &QTimer::timeout, editor, &W::TestStt, Qt::UniqueConnection);
            connect(mapper, &QSignalMapper::mappedInt, editor, &W::TestSet, Qt::UniqueConnection);
        } else {
            disconnect(timer, &QTimer::timeout, editor, &W::TestStt);
            disconnect(mapper, &QSignalMapper::mappedInt, editor, &W::TestSet);
        }
    }

    // The editor's Test(bool): armed or not; off also pops the button up.
    template <class W> void test(bool on, W *editor, QAbstractButton *button)
    {
        arm(on, editor);
        if (!on)
            button->setChecked(false);
    }

    // A change: (re)start the quiet time and mark the bit.
    void mark(int bit);
    // Timer stopped; the marked bits, cleared.
    quint32 take();

    // Timer stopped; word k of `words` for each marked bit 2^k, in
    // ascending order, through TDevThread::testCodec(0, ch, word, bytes);
    // the marks cleared.
    void send(TDevThread *link, const quint16 *words, int count, quint8 ch, quint16 bytes);

    QTimer *timer;
    QSignalMapper *mapper;

private:
    int quiet;
    quint32 mask = 0;
};
