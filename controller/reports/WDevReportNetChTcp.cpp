/*
 * Presents the TCP block of a channel record as a connection panel with two buffer bars and a
 * counters panel. The constructor arranges the member widgets once, and setReport refreshes them
 * from records with the page's id. Common head rows are handled by the link page base class, fed
 * through head().
 */
#include "controller/reports/WDevReportNetChTcp.h"

namespace {
const int RxSizeAt = 14;
const int RxFillAt = 16;
const int TxSizeAt = 18;
const int TxFillAt = 20;
const int CountersAt = 22;
// Ten values of 4 bytes from offset 22 end at byte 62.
const int Counters = 10;
} // namespace

QString WDevReportNetChTcp::stateText(quint16 code)
{
    // The position in this list is the state code: 3 is "Connected", 8 is "Close", and 9 or more
    // falls through to "Error".
    static const char *const names[] = {"Listen",   "SynSent",   "SynRecv", "Connected", "FinWait1",
                                        "FinWait2", "CloseWait", "LastAck", "Close"};
    return QString::fromLatin1(code < sizeof names / sizeof *names ? names[code] : "Error");
}

WDevReportNetChTcp::WDevReportNetChTcp(QWidget *parent, int level, quint8 id) : WDevReportLinkPage(parent, level, id)
{
    QWidget *conn = newPanel();
    addHead(conn, head());
    addBar(conn, tr("Загрузка приемного буфера") + QStringLiteral(":"), rxBuffer, barWidth());
    addBar(conn, tr("Загрузка передающего буфера") + QStringLiteral(":"), txBuffer, barWidth());
    finishConnection(conn, QStringLiteral("TCP"));

    QWidget *counters = newPanel();
    addCounters(counters, tr("Отправлено пакетов/байт") + QStringLiteral(":"), packetsSent, &bytesSent);
    addCounters(counters, tr("Принято пакетов/байт") + QStringLiteral(":"), packetsReceived, &bytesReceived);
    addCounters(counters, tr("Количество ошибок при приеме") + QStringLiteral(":"), rxErrors);
    addCounters(counters, tr("Количество ошибок при подтверждении") + QStringLiteral(":"), ackErrors);
    addCounters(counters, tr("Количество повторных передач") + QStringLiteral(":"), retransmissions);
    addCounters(counters, secondsCaption(tr("Таймер повторной передачи")), timer);
    finishCounters(counters, QStringLiteral("TCP"));
}

void WDevReportNetChTcp::setReport(quint8 id, const quint8 *data)
{
    if (id != this->id)
        return;
    showHead(data, head(), stateText);
    // The record stores size before fill, while fillPercent is given the fill first.
    rxBuffer.setValue(fillPercent(word(data, RxFillAt), word(data, RxSizeAt)));
    txBuffer.setValue(fillPercent(word(data, TxFillAt), word(data, TxSizeAt)));
    quint32 v[Counters];
    unpackDw(data + CountersAt, v, sizeof v);
    // This order is the record's order, bytes before packets, unlike the rows on screen. Moving an
    // entry would show another counter's value under its caption.
    QLabel *const plain[] = {&bytesSent, &packetsSent, &bytesReceived, &packetsReceived,
                             &rxErrors,  &ackErrors,   &retransmissions, &connections};
    for (int k = 0; k < 8; ++k)
        plain[k]->setText(txtU(v[k]));
    // Values 8 and 9 follow the plain counters and are formatted separately, which is why the loop
    // stops at 8.
    delay.setText(txtDelay(v[8]));
    timer.setText(txtTimer(v[9]));
}
