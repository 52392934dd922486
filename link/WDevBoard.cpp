/*
 * Shows the image header and the board identity block, and writes the operator's edits back to the
 * block. The constructor runs build, which makes and connects the widgets, then fill, which loads
 * them from hdr and board. Edits stay in the widgets until Quit copies them into board;
 * serialTouched and dateTouched tell it which identity fields to write. The window keeps the
 * pointers it was given, so header and block must outlive it.
 */
#include "link/WDevBoard.h"

#include <QCheckBox>
#include <QDate>
#include <QDateEdit>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>
#include <QtEndian>
#include <algorithm>
#include <cstring>

#include "link/HexText.h"
#include "link/TDevBoard.h"
#include "link/TDevFile.h"
#include "link/TDevFileHdr.h"

namespace {

const int WindowWidth = 410;
const int WindowHeight = 385;
const int SerialMax = 1000;

QString hexByte(quint8 b)
{
    return QStringLiteral("%1").arg(b, 2, 16, QLatin1Char('0')).toUpper();
}

QString macText(const quint8 mac[6])
{
    QStringList parts;
    for (int i = 0; i < 6; ++i)
        parts << hexByte(mac[i]);
    return parts.join(QLatin1Char(':'));
}

// "0x" and the words, four capital hex digits each; the words may sit unaligned.
QString hexWords(const quint16 *words, int count)
{
    // The prefix stays out of toUpper, so its x remains small. Null words print as zeros: a count
    // of 4 gives 0x and sixteen zeros.
    QString s = QStringLiteral("0x");
    if (!words)
        return s + QString(4 * count, QLatin1Char('0'));
    const auto *bytes = reinterpret_cast<const uchar *>(words);
    for (int i = 0; i < count; ++i) {
        const quint16 w = qFromUnaligned<quint16>(bytes + 2 * i);
        s += QStringLiteral("%1").arg(w, 4, 16, QLatin1Char('0')).toUpper();
    }
    return s;
}

QString versionText(quint8 major, quint8 minor, quint8 build)
{
    return QStringLiteral("%1.%2.%3").arg(major).arg(minor).arg(build);
}

QString dateText(quint8 day, quint8 month, quint16 year)
{
    return QStringLiteral("%1.%2.%3")
        .arg(day, 2, 10, QLatin1Char('0'))
        .arg(month, 2, 10, QLatin1Char('0'))
        .arg(year);
}

// Twelve hex digits, colons ignored; false when the text is not a MAC.
bool parseMac(const QString &text, quint8 mac[6])
{
    QString digits = text;
    digits.remove(QLatin1Char(':'));
    if (digits.size() != 12)
        return false;
    // Parsed into out first, so mac is left untouched when a later pair is not hex.
    quint8 out[6];
    for (int i = 0; i < 6; ++i) {
        bool ok = false;
        const uint v = digits.mid(2 * i, 2).toUInt(&ok, 16);
        if (!ok)
            return false;
        out[i] = quint8(v);
    }
    std::memcpy(mac, out, 6);
    return true;
}

} // namespace

WDevBoard::WDevBoard(TK526 *main, TDevFileHdr *hdr, quint8 *identity, quint8 level)
    : QMdiSubWindow(nullptr),
      main(main),
      hdr(hdr),
      board(reinterpret_cast<TDevBoardId *>(identity)),
      level(level)
{
    // Returns before build, so the widget pointers stay null and no slot may run on this window.
    // WA_DeleteOnClose is set only further down: close() here must not schedule the deletion of an
    // object that its caller deletes.
    if (level == 0) {
        if (board)
            devBoardSetDefault(*board, QDate::currentDate());
        close();
        return;
    }
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowIcon(QIcon(QStringLiteral(":/images/info.png")));
    build();
    fill();
    setMinimumSize(WindowWidth, WindowHeight);
    resize(WindowWidth, WindowHeight);
}

bool WDevBoard::isNt() const
{
    return hdr && hdr->edition() == 1;
}

void WDevBoard::addCaption(QGridLayout *grid, int row, int col, const QString &text, int span)
{
    grid->addWidget(new QLabel(text), row, col, 1, span);
}

QLabel *WDevBoard::addValue(QGridLayout *grid, int row, int col, const QString &caption, const char *name)
{
    // A caption moves the value one column on: row 3, column 0 puts the caption in 0 and the value
    // in 1. With an empty caption the value takes col itself.
    if (!caption.isEmpty())
        addCaption(grid, row, col++, caption);
    auto *l = new QLabel(QStringLiteral("-"));
    l->setObjectName(QLatin1String(name));
    grid->addWidget(l, row, col);
    return l;
}

void WDevBoard::build()
{
    auto *content = new QWidget;
    auto *box = new QVBoxLayout(content);
    auto *grid = new QGridLayout;
    box->addLayout(grid);
    setWidget(content);

    auto *logo = new QLabel;
    logo->setObjectName(QStringLiteral("logo"));
    logo->setFrameShape(QFrame::Panel);
    logo->setFrameShadow(QFrame::Sunken);
    logo->setFixedSize(128, 58);
    logo->setScaledContents(true);
    logo->setPixmap(QPixmap(QStringLiteral(":/images/velt.jpg")));
    grid->addWidget(logo, 0, 0, 1, 2);

    auto *title = new QLabel(tr("Контроллер системы") + QStringLiteral(" K-516A"));
    title->setObjectName(QStringLiteral("title"));
    QFont f = title->font();
    f.setPointSize(10);
    f.setUnderline(true);
    title->setFont(f);
    title->setAlignment(Qt::AlignCenter);
    grid->addWidget(title, 0, 2, 1, 2);

    lblModel = addValue(grid, 1, 0, tr("Модель") + QStringLiteral(":"), "model");
    lblMac = addValue(grid, 1, 2, QStringLiteral("MAC:"), "mac");
    lblMac->setText(QStringLiteral("00:00:00:00:00:00"));

    addCaption(grid, 2, 0, tr("Сер. ном") + QStringLiteral(".:"));
    addCaption(grid, 2, 2, tr("Дата") + QStringLiteral(":"));
    // spinSerial and editDate are made together, so the later tests of spinSerial stand for both
    // editors.
    if (editsIdentity()) {
        spinSerial = new QSpinBox;
        spinSerial->setObjectName(QStringLiteral("serial"));
        spinSerial->setRange(0, SerialMax);
        spinSerial->setSingleStep(1);
        grid->addWidget(spinSerial, 2, 1);
        editDate = new QDateEdit;
        editDate->setObjectName(QStringLiteral("date"));
        editDate->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
        grid->addWidget(editDate, 2, 3);
    } else {
        lblSerial = addValue(grid, 2, 1, QString(), "serial");
        lblDate = addValue(grid, 2, 3, QString(), "date");
    }

    lblDsp = addValue(grid, 3, 0, QStringLiteral("DSP ") + tr("ПО") + QStringLiteral(":"), "dsp");
    lblDspDie = addValue(grid, 4, 0, QStringLiteral("DSP DIE:"), "dspDie");
    lblDspChip = addValue(grid, 5, 0, QStringLiteral("DSP CHIP:"), "dspChip");
    // fill tests lblMcu alone, so the two MCU labels must be made together.
    if (isNt()) {
        lblMcu = addValue(grid, 3, 2, QStringLiteral("MCU ") + tr("ПО") + QStringLiteral(":"), "mcu");
        lblMcuUid = addValue(grid, 4, 2, QStringLiteral("MCU UID:"), "mcuUid");
    }

    addCaption(grid, 6, 0, tr("Редактировать текст описания") + QStringLiteral(":"), 2);
    chkEdit = new QCheckBox;
    chkEdit->setObjectName(QStringLiteral("editText"));
    chkEdit->setFixedSize(20, 20);
    grid->addWidget(chkEdit, 6, 2);

    editText = new QPlainTextEdit;
    editText->setObjectName(QStringLiteral("text"));
    editText->setEnabled(false);
    box->addWidget(editText);

    auto *line = new QFrame;
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    box->addWidget(line);

    auto *row = new QHBoxLayout;
    btnQuit = new QPushButton(editsIdentity() ? tr("Сохранить") : tr("Закрыть"));
    btnQuit->setObjectName(QStringLiteral("quit"));
    btnQuit->setFixedSize(75, 23);
    row->addStretch();
    row->addWidget(btnQuit);
    row->addStretch();
    box->addLayout(row);

    // Connected before fill runs, so the text loaded there passes through chgTxt, and the serial
    // and date need signal blockers.
    connect(chkEdit, &QCheckBox::toggled, this, &WDevBoard::chgEn);
    connect(editText, &QPlainTextEdit::textChanged, this, &WDevBoard::chgTxt);
    if (spinSerial) {
        connect(spinSerial, QOverload<int>::of(&QSpinBox::valueChanged), this, &WDevBoard::chgSn);
        connect(editDate, &QDateEdit::dateChanged, this, [this] { dateTouched = true; });
    }
    connect(btnQuit, &QPushButton::clicked, this, &WDevBoard::Quit);
}

void WDevBoard::fill()
{
    // Without a header a default-constructed one supplies the values shown.
    const TDevFileHdr detached;
    const TDevFileHdr &h = hdr ? *hdr : detached;

    if (h.family() == 4 && h.edition() == 0)
        lblModel->setText(QStringLiteral("K-516LT"));
    else if (h.family() == 4 && h.edition() == 1)
        lblModel->setText(QStringLiteral("K-516NT"));
    lblDsp->setText(versionText(h.dspMajor(), h.dspMinor(), h.dspBuild()));
    lblDspDie->setText(hexWords(h.dspDieId(), 4));
    lblDspChip->setText(QStringLiteral("0x") + hexUp(h.dspChipId()));
    if (lblMcu) {
        lblMcu->setText(versionText(h.mcuMajor(), h.mcuMinor(), h.mcuBuild()));
        lblMcuUid->setText(hexWords(h.mcuUid(), 6));
    }

    // Without a block the fields keep what build gave them, and Quit writes nothing.
    if (!board)
        return;
    lblMac->setText(macText(board->mac));
    if (spinSerial) {
        // The stored MAC stays shown until the serial is edited.
        const QSignalBlocker block(spinSerial);
        // Unblocked, setValue could run chgSn, which replaces the shown MAC with a derived one and
        // sets serialTouched, and Quit would then overwrite the stored serial and MAC. A stored
        // serial of 1500 shows as 1000 here and survives as 1500 because the flag stays false.
        const QSignalBlocker blockDate(editDate);
        spinSerial->setValue(board->serial);
        editDate->setDate(QDate(board->year, board->month, board->day));
    } else {
        lblSerial->setText(QStringLiteral("%1").arg(board->serial, 4, 10, QLatin1Char('0')));
        lblDate->setText(dateText(board->day, board->month, board->year));
    }
    // The explicit length lets the stored text do without a terminating zero.
    editText->setPlainText(QString::fromLatin1(board->text, int(devBoardTextLength(*board))));
}

void WDevBoard::chgEn(bool en)
{
    editText->setEnabled(en);
}

void WDevBoard::chgTxt()
{
    const QString text = editText->toPlainText();
    if (text.size() <= TextMax)
        return;
    // setPlainText puts the cursor at the start, so its position is taken first and restored
    // within the cut text. The call also emits textChanged again; the nested run finds 198
    // characters and returns at the test above. Typing a 200th character at position 50 thus cuts
    // the text to 198 and leaves the cursor at 51.
    const int pos = editText->textCursor().position();
    editText->setPlainText(text.left(TextCut));
    QTextCursor c = editText->textCursor();
    c.setPosition(std::min(pos, TextCut));
    editText->setTextCursor(c);
}

void WDevBoard::chgSn(int n)
{
    // The label is where the new MAC waits: Quit parses it back from there. The spin box range
    // keeps n within 0 to 1000, so the cast loses nothing.
    serialTouched = true;
    quint8 mac[6];
    devMacFromSerial(quint16(n), isNt(), mac);
    lblMac->setText(macText(mac));
}

void WDevBoard::Quit()
{
    if (board) {
        // Latin-1 makes one byte of each character, so the limit chgTxt keeps in characters is
        // also the limit in bytes. The text is written whether or not chkEdit is ticked, and bytes
        // of the block past len keep their old values.
        const QByteArray text = editText->toPlainText().toLatin1();
        const int len = std::min(int(text.size()), TextMax);
        std::memcpy(board->text, text.constData(), size_t(len));
        board->textLen = quint8(len);
        // A stored serial outside the spin box's range or a date the date
        // edit cannot show stays as stored unless the operator changed it.
        if (editsIdentity() && serialTouched) {
            quint8 mac[6];
            if (parseMac(lblMac->text(), mac))
                std::memcpy(board->mac, mac, 6);
            board->serial = quint16(spinSerial->value());
        }
        if (editsIdentity() && dateTouched) {
            const QDate d = editDate->date();
            board->year = quint16(d.year());
            board->month = quint8(d.month());
            board->day = quint8(d.day());
        }
    }
    // Only asks for the close, and does so with true even when there is no block to save.
    emit reqClose(windowTitle(), true);
}
