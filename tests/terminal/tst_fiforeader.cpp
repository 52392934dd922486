// The FIFO reader of the XCMP and text-message clients: each message whole
// and exact, in order, and a decoder that drains the FIFO again from inside
// (its signals do) never sees its own message overwritten.
#include <QtTest>

#include "link/TFifo.h"
#include "terminal/engine/TFifoReader.h"

namespace {
QByteArray bytesOf(const TPduView &v)
{
    QByteArray out;
    for (int i = 0; i < v.size(); ++i)
        out.append(char(v.u8(i)));
    return out;
}
}

class TestFifoReader : public QObject
{
    Q_OBJECT
private slots:
    void messagesInOrder();
    void reentrantDrainKeepsOuterMessage();
};

void TestFifoReader::messagesInOrder()
{
    TFifo fifo(4096);
    fifo.Run(true);
    fifo.Put("abc", 3);
    fifo.Put("0123456789", 10);      // cut to the reader's 8 bytes
    fifo.Put("", 0);
    TFifoReader reader(8);
    QList<QByteArray> got;
    reader.drain(&fifo, [&](const TPduView &v) { got << bytesOf(v); });
    QCOMPARE(got, (QList<QByteArray>{"abc", "01234567", ""}));
}

void TestFifoReader::reentrantDrainKeepsOuterMessage()
{
    TFifo fifo(4096);
    fifo.Run(true);
    fifo.Put("first", 5);
    fifo.Put("second", 6);
    TFifoReader reader(64);
    QList<QByteArray> got;
    reader.drain(&fifo, [&](const TPduView &outer) {
        const QByteArray before = bytesOf(outer);
        reader.drain(&fifo, [&](const TPduView &inner) { got << bytesOf(inner); });
        QCOMPARE(bytesOf(outer), before);
        got << before;
    });
    QCOMPARE(got, (QList<QByteArray>{"second", "first"}));
}

QTEST_GUILESS_MAIN(TestFifoReader)
#include "tst_fiforeader.moc"
