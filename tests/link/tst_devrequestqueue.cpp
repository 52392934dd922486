// The link's request queue without a thread: order, one dispatcher start per
// idle spell, and nothing queued after a stop.
#include <QtTest>

#include "link/TDevRequestQueue.h"

class TstDevRequestQueue : public QObject
{
    Q_OBJECT
private slots:
    void takesInPostingOrderAndStartsOncePerIdleSpell();
    void stopDropsWhatIsQueuedAndWhatFollows();
};

namespace {
// One-byte heap array that is handed straight to add() and never freed by these tests, even when
// add() refuses it.
quint8 *bytes(quint8 v)
{
    auto *d = new quint8[1];
    d[0] = v;
    return d;
}
}

void TstDevRequestQueue::takesInPostingOrderAndStartsOncePerIdleSpell()
{
    int starts = 0;
    QList<int> accepted;
    // The first callback counts dispatcher starts; the second logs the type of each accepted
    // request.
    TDevRequestQueue q([&] { ++starts; }, [&](int type) { accepted << type; });
    QVERIFY(q.idle());
    QVERIFY(q.add(3, nullptr, 0));
    QVERIFY(q.add(15, bytes(7), 1));
    QVERIFY(q.add(9, nullptr, 0));
    QCOMPARE(starts, 1);
    QVERIFY(!q.idle());
    QCOMPARE(accepted, QList<int>({3, 15, 9}));

    QList<int> taken;
    // take() gives a null pointer once the queue is empty, which ends the loop; each request is
    // destroyed at the end of its turn.
    while (std::unique_ptr<TDevRequest> r = q.take()) {
        taken << r->type;
        if (r->type == 15) {
            QCOMPARE(r->length, 1);
            QCOMPARE(int(r->data[0]), 7);
            QVERIFY(q.add(24, nullptr, 0));    // posted while dispatching
        }
    }
    QCOMPARE(taken, QList<int>({3, 15, 9, 24}));
    QCOMPARE(starts, 1);
    QVERIFY(q.idle());

    // The empty take() above ended the busy spell, so this add must start the dispatcher a second
    // time.
    QVERIFY(q.add(1, nullptr, 0));
    QCOMPARE(starts, 2);
}

void TstDevRequestQueue::stopDropsWhatIsQueuedAndWhatFollows()
{
    int starts = 0;
    int accepted = 0;
    TDevRequestQueue q([&] { ++starts; }, [&](int) { ++accepted; });
    QVERIFY(q.add(3, bytes(1), 1));
    QVERIFY(q.take());
    QVERIFY(q.add(4, bytes(2), 1));
    q.stop();
    QCOMPARE(starts, 1);                       // already dispatching
    QVERIFY(!q.add(5, bytes(3), 1));
    // Types 3 and 4 were accepted; the refused 5 must not reach the callback.
    QCOMPARE(accepted, 2);
    QVERIFY(!q.take());
    QVERIFY(q.idle());

    TDevRequestQueue idle([&] { ++starts; });
    idle.stop();                               // an idle queue starts its dispatcher to end
    // The counter is shared with the first queue: one start came from there and one from this
    // stop().
    QCOMPARE(starts, 2);
    QVERIFY(!idle.take());
}

QTEST_GUILESS_MAIN(TstDevRequestQueue)
#include "tst_devrequestqueue.moc"
