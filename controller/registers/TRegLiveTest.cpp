/*
 * Collects changes of an editor's controls as bits and, after a quiet spell, sends the marked
 * words together. A mapped control reaches mark() by way of the editor's TestSet slot, and the end
 * of the timer reaches send() by way of its TestStt; neither path exists until arm() connects it.
 */
#include "controller/registers/TRegLiveTest.h"

#include <QDial>
#include <QGroupBox>

#include "link/TDevThread.h"

TRegLiveTest::TRegLiveTest(QObject *editor, int quietMs)
    : QObject(editor), timer(new QTimer(editor)), mapper(new QSignalMapper(editor)), quiet(quietMs)
{
    timer->setObjectName(QStringLiteral("testTimer"));
    timer->setInterval(quietMs);
}

void TRegLiveTest::map(QDial *dial, int bit)
{
    mapper->setMapping(dial, bit);
    connect(dial, &QDial::valueChanged, mapper, qOverload<>(&QSignalMapper::map));
}

void TRegLiveTest::map(QGroupBox *box, int bit)
{
    mapper->setMapping(box, bit);
    connect(box, &QGroupBox::toggled, mapper, qOverload<>(&QSignalMapper::map));
}

void TRegLiveTest::map(QAbstractButton *button, int bit)
{
    mapper->setMapping(button, bit);
    connect(button, &QAbstractButton::toggled, mapper, qOverload<>(&QSignalMapper::map));
}

void TRegLiveTest::mark(int bit)
{
    // Each further change restarts the wait, so a dial turned without a pause is sent once.
    timer->start(quiet);
    mask |= quint32(bit);
}

quint32 TRegLiveTest::take()
{
    timer->stop();
    const quint32 m = mask;
    mask = 0;
    return m;
}

void TRegLiveTest::send(TDevThread *link, const quint16 *words, int count, quint8 ch, quint16 bytes)
{
    // Taken before the link is checked, so without a link the marks are dropped, not kept for
    // later.
    const quint32 mask = take();
    if (!link)
        return;
    // The mask has 32 bits; a shift by 32 or more would be undefined.
    for (int k = 0; k < count && k < 32; ++k) {
        if (mask & (1u << k))
            link->testCodec(0, ch, &words[k], bytes);
    }
}
