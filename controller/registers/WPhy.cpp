/*
 * Edits a PHY configuration through two views of the same data: a page of mode controls and a page
 * of raw hexadecimal registers. The private copy is the meeting point: a mode slot changes copy
 * and calls showBlock, which redraws both pages from it, while readFields carries typed digits the
 * other way. The edition, fixed at construction, decides how copy is interpreted, how the
 * registers are named and whether the cable length selector is shown.
 */
#include "controller/registers/WPhy.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <cstring>

#include "controller/registers/TRegHex.h"
#include "link/TDevThread.h"
#include "ui/TLevels.h"

namespace {
const int Digits = 4;
const int TabsW = 400;
const int TabsH = 300;
const int PboItems = 5;
const char *const PboLengths[PboItems] = {"150 ", "140 ", "100 ", "70 ", "5 "};
} // namespace

WPhy::WPhy(TDevThread *thr, TDevFileHdr *hdr, quint8 *block, int level, bool connected)
    : WRegEditor(QStringLiteral("PhyClass"), QStringLiteral("Phy"), TRegFrame::Test::Push, tr("Тест"), thr, block,
                 &copy, int(sizeof copy)),
      edition(TRegFrame::isNt(hdr) ? 1 : 0)
{
    const bool nt = edition == 1;
    buildForm();
    // Must come before setRegTable, whose setCodes works on copy and would be overwritten by a
    // later load.
    std::memcpy(&copy, block, sizeof copy);
    frame.bTest->setEnabled(connected);
    connect(frame.bTest, &QPushButton::clicked, this, &WPhy::Test);
    tabs->setCurrentWidget(tab0);
    // Removed, the page's fields still load, save and test.
    if (!TLevels::unlocks(level, TLevelFeature::NetPages))
        tabs->removeTab(tabs->indexOf(tab1));
    // The group ids equal the link mode numbers, so ModeAN can pass the id straight to setLinkMode
    // and showBlock can index An with linkMode.
    for (int i = 0; i < 4; ++i)
        modeAN->addButton(An[i], i);
    if (nt) {
        // Item order matters: the position of a length is the value stored by setPbo, so "70 " is
        // 3.
        for (const char *len : PboLengths)
            Pbo->addItem(QString::fromLatin1(len) + tr("м"));
    } else {
        sPbo->hide();
        Pbo->hide();
    }
    setRegTable();
    // If open returns false, the block is not shown and the mode controls stay unconnected.
    if (!open(this, level))
        return;
    // The first fill runs before the slots are connected, so loading the block does not write
    // control states back into copy.
    showBlock();
    connect(chkMDI, &QCheckBox::toggled, this, &WPhy::ChkMDI);
    connect(modeMDI, &QRadioButton::toggled, this, &WPhy::ModeMDI);
    connect(chkAN, &QCheckBox::toggled, this, &WPhy::ChkAN);
    // idPressed comes from a press and not from setChecked, so showBlock can select a button
    // without calling ModeAN.
    connect(modeAN, &QButtonGroup::idPressed, this, &WPhy::ModeAN);
    if (nt)
        connect(Pbo, qOverload<int>(&QComboBox::currentIndexChanged), this, &WPhy::ModePBO);
}

// ---- Form ----

void WPhy::buildForm()
{
    tabs = new QTabWidget;
    tabs->setObjectName(QStringLiteral("tabs"));
    tabs->setDocumentMode(true);
    tabs->setTabPosition(QTabWidget::South);
    tabs->setFixedSize(TabsW - 12, TabsH);
    tab0 = new QWidget;
    tab0->setObjectName(QStringLiteral("tab0"));
    tab1 = new QWidget;
    tab1->setObjectName(QStringLiteral("tab1"));
    buildModes();
    buildRegisters();
    tabs->addTab(tab0, tr("Режимы"));
    tabs->addTab(tab1, tr("Дополнительно"));
    frame.body->addWidget(tabs);
    // Keyboard order: the mode controls, the register fields, the buttons.
    QList<QWidget *> order{chkMDI, modeMDI, chkAN, An[0], An[1], An[2], An[3], tabs};
    for (QLineEdit *d : D)
        order << d;
    order << frame.bTest << frame.bReset << frame.bSave << frame.bClose;
    // setTabOrder links one pair at a time, so the pairs are set in list order, each starting
    // where the last one ended. To move a control in the keyboard order, move it in the list.
    for (int i = 1; i < order.size(); ++i)
        setTabOrder(order.at(i - 1), order.at(i));
}

void WPhy::buildModes()
{
    auto *grid = new QGridLayout(tab0);
    grid->setColumnMinimumWidth(0, 265);
    grid->setColumnMinimumWidth(1, 20);
    grid->setColumnMinimumWidth(2, 95);
    // Puts a caption in column 0 of a row; fixing the wrap width keeps long texts from pushing the
    // controls in column 2 aside.
    auto caption = [grid](int row, QLabel *label) {
        label->setWordWrap(true);
        label->setMinimumWidth(265);
        grid->addWidget(label, row, 0);
        grid->setRowMinimumHeight(row, 20);
    };
    chkMDI = new QCheckBox;
    chkMDI->setObjectName(QStringLiteral("chkMDI"));
    caption(0, new QLabel(tr("Автоматический выбор режима работы MDI/MDIX")));
    grid->addWidget(chkMDI, 0, 2);
    modeMDI = new QRadioButton;
    modeMDI->setObjectName(QStringLiteral("modeMDI"));
    // A lone auto-exclusive radio button cannot be clicked off again; without exclusivity this one
    // works as an on/off switch.
    modeMDI->setAutoExclusive(false);
    caption(1, new QLabel(tr("Переключение MDI/MDIX")));
    grid->addWidget(modeMDI, 1, 2);
    chkAN = new QCheckBox;
    chkAN->setObjectName(QStringLiteral("chkAN"));
    caption(2, new QLabel(tr("Автоматическое согласование (Auto-Negotiation)")));
    grid->addWidget(chkAN, 2, 2);
    modeAN = new QButtonGroup(this);
    modeAN->setObjectName(QStringLiteral("modeAN"));
    // Initial texts only; showBlock replaces them according to the state of auto-negotiation.
    const char *const formCaptions[4] = {"10Base-T, Half or Full-Duplex", "100Base-TX, Half or Full-Duplex",
                                         "10Base-T / 100Base-Tx, Half-Duplex",
                                         "10Base-T / 100Base-TX, Half or Full-Duplex"};
    for (int i = 0; i < 4; ++i) {
        sAn[i] = new QLabel(QString::fromLatin1(formCaptions[i]));
        sAn[i]->setObjectName(QStringLiteral("sAn%1").arg(i));
        caption(3 + i, sAn[i]);
        An[i] = new QRadioButton;
        An[i]->setObjectName(QStringLiteral("An%1").arg(i));
        grid->addWidget(An[i], 3 + i, 2);
    }
    // The caption and its selector share row 7 and are hidden together by the constructor when the
    // edition is not NT.
    sPbo = new QLabel(tr("Управление мощностью TX (макс. длина кабеля)"));
    sPbo->setObjectName(QStringLiteral("sPbo"));
    caption(7, sPbo);
    Pbo = new QComboBox;
    Pbo->setObjectName(QStringLiteral("Pbo"));
    Pbo->setMaximumSize(95, 20);
    grid->addWidget(Pbo, 7, 2);
    grid->setRowMinimumHeight(8, 20);
    grid->setRowStretch(8, 1);
}

void WPhy::buildRegisters()
{
    auto *grid = new QGridLayout(tab1);
    const int widths[9] = {115, 10, 10, 40, 10, 115, 10, 40, 10};
    for (int c = 0; c < 9; ++c)
        grid->setColumnMinimumWidth(c, widths[c]);
    auto title = [grid](const QString &text, int col) {
        auto *t = new QLabel(text);
        QFont bold = t->font();
        bold.setBold(true);
        t->setFont(bold);
        t->setAlignment(Qt::AlignCenter);
        grid->addWidget(t, 0, col, 1, 4);
    };
    title(tr("Регистры PHY [0..7]"), 0);
    title(tr("Регистры PHY [8..15]"), 5);
    for (int n = 0; n < TDevPhyCfg::Entries; ++n) {
        // Row 0 holds the titles, so registers start at row 1 and wrap after eight: register 10
        // lands in row 3 of the right half, with its name in column 5 and its field in column 7.
        const int row = 1 + n % 8;
        const int col = n < 8 ? 0 : 5;
        name[n] = new QLabel(tr("Регистр %1").arg(n));
        name[n]->setObjectName(QStringLiteral("name_%1").arg(n));
        D[n] = TRegHex::field(QStringLiteral("D%1").arg(n), Digits);
        grid->addWidget(name[n], row, col);
        auto *x = new QLabel(QStringLiteral("0x"));
        x->setAlignment(Qt::AlignCenter);
        grid->addWidget(x, row, n < 8 ? 2 : 6);
        grid->addWidget(D[n], row, n < 8 ? 3 : 7);
    }
    grid->setRowStretch(9, 1);
}

// ---- Block ----

void WPhy::setRegTable()
{
    // Register names and codes both depend on the edition, so they are set together from the same
    // flag.
    const bool nt = edition == 1;
    for (int n = 0; n < TDevPhyCfg::Entries; ++n)
        name[n]->setText(TDevPhyCfg::name(nt, n));
    copy.setCodes(nt);
}

// The controls' slots stay connected: a control changed here writes its
// state back and shows the block again, so each step reads the copy anew.
void WPhy::showBlock()
{
    const bool nt = edition == 1;
    for (int n = 0; n < TDevPhyCfg::Entries; ++n)
        D[n]->setText(TRegHex::show(copy.value(n), Digits));
    // If this changes the box, toggled runs ChkMDI and a nested showBlock before the next line.
    // The nesting ends because setChecked emits nothing once the control agrees with copy.
    chkMDI->setChecked(copy.autoMdi(nt));
    // The manual switch is usable only while automatic selection is off; the line reads the box,
    // so it must follow the update above.
    modeMDI->setEnabled(!chkMDI->isChecked());
    modeMDI->setChecked(copy.mdiSwitch(nt));
    chkAN->setChecked(copy.autoNeg(nt));
    // linkMode is used as an index without a check, so it has to lie in 0..3.
    An[copy.linkMode(nt)]->setChecked(true);
    if (nt) {
        // A value without an item leaves the selector without a current item.
        const quint16 pbo = copy.pbo();
        // Values 0 to 4 have an item; 5 or more gives -1, which ModePBO ignores, so showing such a
        // value does not change it.
        Pbo->setCurrentIndex(pbo < PboItems ? int(pbo) : -1);
    }
    // The same four buttons mean different things in the two states: the third offers 10 and 100
    // Mbit/s half-duplex with negotiation on, but 100 Mbit/s half-duplex alone with it off.
    const QString orWord = tr("или");
    const QString on[4] = {QStringLiteral("10Base-T, Half ") + orWord + QStringLiteral(" Full-Duplex"),
                           QStringLiteral("100Base-TX, Half ") + orWord + QStringLiteral(" Full-Duplex"),
                           QStringLiteral("10Base-T ") + orWord + QStringLiteral(" 100Base-Tx, Half-Duplex"),
                           QStringLiteral("10Base-T ") + orWord + QStringLiteral(" 100Base-TX, Half ") + orWord +
                               QStringLiteral(" Full-Duplex")};
    const char *const off[4] = {"10Base-T, Half-Duplex", "10Base-T, Full-Duplex", "100Base-Tx, Half-Duplex",
                                "100Base-TX, Full-Duplex"};
    for (int i = 0; i < 4; ++i)
        sAn[i]->setText(chkAN->isChecked() ? on[i] : QString::fromLatin1(off[i]));
}

void WPhy::readFields()
{
    for (int n = 0; n < TDevPhyCfg::Entries; ++n)
        copy.setValue(n, TRegHex::read(D[n]->text()));
}

// ---- Slots ----

void WPhy::ChkMDI(bool on)
{
    copy.setAutoMdi(edition == 1, on);
    modeMDI->setEnabled(!on);
    showBlock();
}

void WPhy::ModeMDI(bool on)
{
    // showBlock follows each change so that the hexadecimal fields match copy again; a later
    // readFields then reads the new mode back instead of undoing it.
    copy.setMdiSwitch(edition == 1, on);
    showBlock();
}

void WPhy::ChkAN(bool on)
{
    copy.setAutoNeg(edition == 1, on);
    showBlock();
}

void WPhy::ModeAN(int index)
{
    copy.setLinkMode(edition == 1, index);
    showBlock();
}

void WPhy::ModePBO(int i)
{
    // No current item: the value stays as loaded or typed.
    if (i < 0 || edition != 1)
        return;
    // The item index is itself the stored value, and the guard above keeps -1 from being cast to
    // 65535.
    copy.setPbo(quint16(i));
    showBlock();
}

void WPhy::Default()
{
    // Replaces the values in copy and on the form; the block is not written here.
    copy.setDefaults(edition == 1);
    showBlock();
}

void WPhy::Test()
{
    // Takes in digits typed since the last redraw, so the test sends what the fields show; without
    // a device thread the fields are still read but nothing is sent.
    readFields();
    if (thr)
        thr->testPhy(0, 0, copy.w, TDevPhyCfg::Size);
}

void WPhy::Conn(bool up)
{
    frame.bTest->setEnabled(up);
}
