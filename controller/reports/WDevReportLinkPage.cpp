#include "controller/reports/WDevReportLinkPage.h"

#include <QCoreApplication>
#include <QGridLayout>

namespace {
const double TickMs = 31.25;
} // namespace

QString WDevReportLinkPage::txtAddr(quint32 ip, quint16 port)
{
    return txtIp(ip) + QStringLiteral(" [") + QString::number(port) + QStringLiteral("]");
}

QString WDevReportLinkPage::txtDelay(quint32 v)
{
    return txtFixed((v >> 16) + (v & 0xFFFF) / 65536.0, 4);
}

QString WDevReportLinkPage::txtTimer(quint32 ticks)
{
    return txtFixed(ticks * TickMs / 1000.0, 4);
}

int WDevReportLinkPage::fillPercent(quint16 fill, quint16 size)
{
    return size ? int(quint32(fill) * 100u / size) : 0;
}

void WDevReportLinkPage::addCounters(QWidget *panel, const QString &caption, QLabel &first, QLabel *second)
{
    auto *g = static_cast<QGridLayout *>(panel->layout());
    const int row = g->rowCount();
    g->addWidget(new QLabel(caption, panel), row, 0, Qt::AlignLeft);
    first.setText(QStringLiteral("-"));
    if (second) {
        second->setText(QStringLiteral("-"));
        g->addWidget(&first, row, 1, Qt::AlignLeft);
        g->addWidget(second, row, 2, Qt::AlignLeft);
    } else {
        g->addWidget(&first, row, 1, 1, 2, Qt::AlignLeft);
    }
    g->setRowMinimumHeight(row, RowHeight);
}

QString WDevReportLinkPage::addressCaption(const char *which) const
{
    return QStringLiteral("IP ") + QCoreApplication::translate(metaObject()->className(), which) +
           QStringLiteral(":");
}

QString WDevReportLinkPage::secondsCaption(const char *what) const
{
    const char *context = metaObject()->className();
    return QCoreApplication::translate(context, what) + QStringLiteral(", ") +
           QCoreApplication::translate(context, QT_TRANSLATE_NOOP("WDevReportLinkPage", "сек.")) + QStringLiteral(":");
}

QString WDevReportLinkPage::colon(const char *what) const
{
    return QCoreApplication::translate(metaObject()->className(), what) + QStringLiteral(":");
}
