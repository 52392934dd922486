/*
 * Presents the LCP block of a channel record as a connection panel and a counters panel. The
 * constructor builds both from member labels, and setReport later only rewrites their contents.
 * The head rows come from the link page base class, which receives this page's labels through
 * head() both when building and when showing a record. Buffer fill is read as two 16-bit words,
 * and the rest as one run of 32-bit values picked by index.
 */
#include "controller/reports/WDevReportNetChLcp.h"

namespace {
// Here the fill word comes before the size word; the TCP block has them the other way round.
const int TxFillAt = 14;
const int TxSizeAt = 16;
const int ValuesAt = 18;
// Thirteen values of 4 bytes from offset 18 end at byte 70. The enum below follows the record
// order, so Timer, index 5, lies at 18 + 5 * 4 = 38; inserting a name shifts all those after it.
const int Values = 13;
// Indexes of the values from block offset 18.
enum { Connections, Delay, PacketsSent, BytesSent, Retransmissions, Timer, PacketsReceived, BytesReceived,
       AudioPacketsSent, AudioBytesSent, AudioPacketsReceived, AudioBytesReceived, AudioLost };
} // namespace

QString WDevReportNetChLcp::stateText(quint16 code)
{
    static const char *const names[] = {"Listen", "SynSent", "Connected"};
    // The code is unsigned, so one upper bound protects the array: 2 gives "Connected", 3 and
    // above give "Error".
    return QString::fromLatin1(code < sizeof names / sizeof *names ? names[code] : "Error");
}

WDevReportNetChLcp::WDevReportNetChLcp(QWidget *parent, int level, quint8 id) : WDevReportLinkPage(parent, level, id)
{
    QWidget *conn = newPanel();
    addHead(conn, head());
    addBar(conn, tr("Загрузка передающего буфера") + QStringLiteral(":"), txBuffer, barWidth());
    finishConnection(conn, QStringLiteral("LCP"));

    QWidget *counters = newPanel();
    addCounters(counters, tr("Отправлено пакетов данных/байт") + QStringLiteral(":"), packetsSent, &bytesSent);
    addCounters(counters, tr("Принято пакетов данных/байт") + QStringLiteral(":"), packetsReceived, &bytesReceived);
    addCounters(counters, tr("Количество повторных передач") + QStringLiteral(":"), retransmissions);
    addCounters(counters, secondsCaption(tr("Таймер повторной передачи")), timer);
    addCounters(counters, tr("Отправлено пакетов аудио/байт") + QStringLiteral(":"), audioPacketsSent, &audioBytesSent);
    addCounters(counters, tr("Принято пакетов аудио/байт") + QStringLiteral(":"), audioPacketsReceived,
                &audioBytesReceived);
    addCounters(counters, tr("Потерянных аудио пакетов") + QStringLiteral(":"), audioLost);
    finishCounters(counters, QStringLiteral("LCP"));
}

void WDevReportNetChLcp::setReport(quint8 id, const quint8 *data)
{
    if (id != this->id)
        return;
    showHead(data, head(), stateText);
    txBuffer.setValue(fillPercent(word(data, TxFillAt), word(data, TxSizeAt)));
    quint32 v[Values];
    unpackDw(data + ValuesAt, v, sizeof v);
    delay.setText(txtDelay(v[Delay]));
    timer.setText(txtTimer(v[Timer]));
    // Each label is tied to its index by name, so the order of this table is free. Delay and Timer
    // are absent because they need their own formatting, done above.
    const struct
    {
        QLabel *label;
        int value;
    } plain[] = {{&connections, Connections},
                 {&packetsSent, PacketsSent},
                 {&bytesSent, BytesSent},
                 {&retransmissions, Retransmissions},
                 {&packetsReceived, PacketsReceived},
                 {&bytesReceived, BytesReceived},
                 {&audioPacketsSent, AudioPacketsSent},
                 {&audioBytesSent, AudioBytesSent},
                 {&audioPacketsReceived, AudioPacketsReceived},
                 {&audioBytesReceived, AudioBytesReceived},
                 {&audioLost, AudioLost}};
    for (const auto &p : plain)
        p.label->setText(txtU(v[p.value]));
}
