/*
 * Offers a grid of eight radio buttons and one group PTT key. A button's change goes through
 * radMapper, which adds its number, to toggledButtonRad; that reports the radio and keeps the PTT
 * key enabled only while some button is checked. Changes of either kind leave as signals for the
 * owner to act on.
 */
#include "terminal/panels/TTermGrp.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QIcon>

namespace {
const QSize RadioSize(70, 23);
const QSize PttSize(140, 23);
const char *const PttOn = ":/images/gm_ptt_on.png";
const char *const PttOff = ":/images/gm_ptt_off.png";
}

TTermGrp::TTermGrp() : QMdiSubWindow(nullptr)
{
    setAttribute(Qt::WA_DeleteOnClose);
    setContentsMargins(0, 0, 0, 0);

    auto *body = new QWidget;
    auto *grid = new QGridLayout(body);
    for (int i = 0; i < Radios; ++i) {
        QPushButton &b = buttons[i];
        b.setCheckable(true);
        b.setFixedSize(RadioSize);
        b.setEnabled(false);
        b.setText(tr("Радио ") + QString::number(i + 1));
        radMapper.setMapping(&b, i);
        connect(&b, &QPushButton::toggled, &radMapper, qOverload<>(&QSignalMapper::map));
        // Two buttons per row: index 5 lands in row 2, column 1.
        grid->addWidget(&b, i / 2, i % 2, Qt::AlignCenter);
    }
    connect(&radMapper, &QSignalMapper::mappedInt, this, &TTermGrp::toggledButtonRad);

    ptt.setCheckable(true);
    ptt.setFixedSize(PttSize);
    ptt.setIcon(QIcon(QLatin1String(PttOff)));
    ptt.setEnabled(false);
    connect(&ptt, &QPushButton::toggled, this, &TTermGrp::toggledButtonPtt);
    grid->addWidget(&ptt, 5, 0, 1, 2, Qt::AlignCenter);

    for (int r = 0; r < 6; ++r)
        grid->setRowMinimumHeight(r, r == 4 ? 5 : 20);
    grid->setSpacing(5);
    grid->setAlignment(Qt::AlignCenter);
    grid->setSizeConstraint(QLayout::SetMinimumSize);
    setWidget(body);
}

bool TTermGrp::isRad(quint8 num) const
{
    return num < Radios && buttons[num].isChecked();
}

void TTermGrp::setRad(quint8 num, bool en)
{
    if (num >= Radios)
        return;
    buttons[num].setEnabled(en);
    buttons[num].setChecked(false);
    // Called directly because unchecking a button that was not checked emits nothing; one that was
    // checked reports RadChange twice.
    toggledButtonRad(num);
}

void TTermGrp::setRadText(quint8 num, const QString &s)
{
    if (num < Radios)
        buttons[num].setText(s);
}

void TTermGrp::setPtt(bool on)
{
    if (!ptt.isEnabled())
        return;
    ptt.setChecked(on);
}

void TTermGrp::toggledButtonRad(int num)
{
    emit RadChange(uchar(num));
    bool any = false;
    for (const QPushButton &b : buttons)
        any = any || b.isChecked();
    if (!any) {
        ptt.setEnabled(false);
        ptt.setChecked(false);
        // Sent even when the key was already up; a key that was down has reported the change
        // through toggledButtonPtt as well.
        emit PttChange(false);
    } else {
        ptt.setEnabled(true);
    }
}

void TTermGrp::toggledButtonPtt(bool en)
{
    ptt.setIcon(QIcon(QLatin1String(en ? PttOn : PttOff)));
    emit PttChange(en);
}

void TTermGrp::closeEvent(QCloseEvent *e)
{
    // An ignored close does not trigger WA_DeleteOnClose, so the window lives on and the receiver
    // of Delete decides.
    e->ignore();
    emit Delete();
}
