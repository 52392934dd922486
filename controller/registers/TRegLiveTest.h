#pragma once

#include <QObject>
#include <QSignalMapper>
#include <QTimer>

class QAbstractButton;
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

    // A change: (re)start the quiet time and mark the bit.
    void mark(int bit);
    // Timer stopped; the marked bits, cleared.
    quint32 take();

    // Sends word k of `words` for each bit 2^k of `mask`, in ascending
    // order, through TDevThread::testCodec(0, ch, word, bytes).
    static void sendWords(TDevThread *link, const quint16 *words, int count, quint32 mask, quint8 ch,
                          quint16 bytes);

    QTimer *timer;
    QSignalMapper *mapper;

private:
    int quiet;
    quint32 mask = 0;
};
