/*
 * Edits twelve 16-bit words as a grid of hexadecimal fields, one row per register and one column
 * per port. The private array copy stands between block and fields: the constructor loads it from
 * the block, fill shows it and store parses the typed text back into it. Test, TestSet and TestStt
 * pass the live test's events on to the shared TRegLiveTest helper.
 */
#include "controller/registers/WMac.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <cstring>

#include "controller/registers/TRegHex.h"
#include "controller/registers/TRegLiveTest.h"
#include "link/TDevThread.h"

namespace {
const int QuietMs = 250;
const int Digits = 4;
const char *const Registers[WMac::Words / 2] = {"FFR", "FLOW", "HTH", "HTL", "VLAN", "RTP"};
} // namespace

WMac::WMac(TDevThread *thr, TDevFileHdr *hdr, quint8 *block, int level, bool connected)
    : WRegEditor(QStringLiteral("MacClass"), QStringLiteral("Transmitter"), TRegFrame::Test::Toggle, tr("Тест"), thr,
                 block, copy, int(sizeof copy))
{
    Q_UNUSED(hdr)   // the layout is the same in both editions
    buildForm();
    // Reads sizeof copy, 24 bytes, so the block must hold at least that much; fill depends on this
    // having run.
    std::memcpy(copy, block, sizeof copy);
    frame.bTest->setEnabled(connected);
    connect(frame.bTest, &QPushButton::toggled, this, &WMac::Test);
    live = new TRegLiveTest(this, QuietMs);
    timer = live->timer;
    // When open returns false the constructor ends before fill, although copy already holds the
    // block.
    if (!open(this, level))
        return;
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
            // The two ports of a register are neighbours, in the same order as the words of copy:
            // FLOW (r = 1) on port 1 is field[3] and copy[3].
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
    // The default of each word is zero; the block itself is not written here.
    std::memset(copy, 0, sizeof copy);
    fill();
}

void WMac::Conn(bool up)
{
    frame.conn(up, [this] { Test(false); });
}

// The test arms the quiet timer; no trial write of this block is defined,
// so no control marks a change and TestStt only takes the fields.
void WMac::Test(bool on)
{
    live->test(on, this, frame.bTest);
}

void WMac::TestSet(int bit)
{
    live->mark(bit);
}

void WMac::TestStt()
{
    live->take();
    store();
}
