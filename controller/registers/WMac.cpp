#include "controller/registers/WMac.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <cstring>

#include "controller/registers/TRegHex.h"
#include "link/TDevThread.h"

namespace {
const int QuietMs = 250;
const int Digits = 4;
const char *const Registers[WMac::Words / 2] = {"FFR", "FLOW", "HTH", "HTL", "VLAN", "RTP"};
} // namespace

WMac::WMac(TDevThread *thr, TDevFileHdr *hdr, quint8 *block, int level, bool connected)
    : QWidget(nullptr),
      frame(this, QStringLiteral("MacClass"), QStringLiteral("Transmitter"), TRegFrame::Test::Toggle, tr("Тест")),
      thr(thr), block(block)
{
    Q_UNUSED(hdr)   // the layout is the same in both editions
    buildForm();
    std::memcpy(copy, block, sizeof copy);
    frame.bTest->setEnabled(connected);
    connect(frame.bReset, &QPushButton::clicked, this, &WMac::Default);
    connect(frame.bSave, &QPushButton::clicked, this, &WMac::Save);
    connect(frame.bClose, &QPushButton::clicked, this, &WMac::Quit);
    connect(frame.bTest, &QPushButton::toggled, this, &WMac::Test);
    timer = new QTimer(this);
    timer->setInterval(QuietMs);
    if (level == 0) {
        Default();
        std::memcpy(block, copy, sizeof copy);
        close();
        return;
    }
    // Only now: closed at level 0 the editor stays for its creator to delete.
    setAttribute(Qt::WA_DeleteOnClose);
    if (thr)
        connect(thr, &TDevThread::conn, this, &WMac::Conn);
    fill();
}

void WMac::buildForm()
{
    auto *grid = new QGridLayout;
    auto *heading = new QLabel(tr("Параметры MAC"));
    QFont bold = heading->font();
    bold.setBold(true);
    heading->setFont(bold);
    grid->addWidget(heading, 0, 0);
    grid->addWidget(new QLabel(QStringLiteral("0")), 0, 2, Qt::AlignCenter);
    grid->addWidget(new QLabel(QStringLiteral("1")), 0, 4, Qt::AlignCenter);
    for (int r = 0; r < Words / 2; ++r) {
        const QString reg = QString::fromLatin1(Registers[r]);
        grid->addWidget(new QLabel(tr("Регистр ") + reg), r + 1, 0);
        for (int port = 0; port < 2; ++port) {
            QLineEdit *&f = field[2 * r + port];
            f = TRegHex::field(reg + QStringLiteral("_%1").arg(port), Digits);
            grid->addWidget(new QLabel(QStringLiteral("0x")), r + 1, 1 + 2 * port, Qt::AlignRight);
            grid->addWidget(f, r + 1, 2 + 2 * port);
        }
    }
    grid->setColumnStretch(5, 1);
    frame.body->addLayout(grid);
    frame.body->addStretch();
}

void WMac::fill()
{
    for (int k = 0; k < Words; ++k)
        field[k]->setText(TRegHex::show(copy[k], Digits));
}

void WMac::store()
{
    for (int k = 0; k < Words; ++k)
        copy[k] = TRegHex::read(field[k]->text());
}

void WMac::Default()
{
    std::memset(copy, 0, sizeof copy);
    fill();
}

void WMac::Save()
{
    store();
    std::memcpy(block, copy, sizeof copy);
    emit reqClose(windowTitle(), true);
}

void WMac::Quit()
{
    emit reqClose(windowTitle(), false);
}

void WMac::Conn(bool up)
{
    frame.conn(up, [this] { Test(false); });
}

// The test arms the quiet timer; no trial write of this block is defined,
// so no control marks a change and TestStt only takes the fields.
void WMac::Test(bool on)
{
    timer->stop();
    if (on) {
        connect(timer, &QTimer::timeout, this, &WMac::TestStt, Qt::UniqueConnection);
    } else {
        disconnect(timer, &QTimer::timeout, this, &WMac::TestStt);
        frame.bTest->setChecked(false);
    }
}

void WMac::TestSet(int)
{
    timer->start(QuietMs);
}

void WMac::TestStt()
{
    timer->stop();
    store();
}
