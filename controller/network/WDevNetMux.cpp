/*
 * Shows a grid of check boxes that ties each channel to one of two connectors or to none. load
 * turns the connector word of each record into ticks and store turns the ticks back into words;
 * clicks change the boxes alone until Save. Default goes the other way round, writing the words
 * first and then loading them.
 */
#include "controller/network/WDevNetMux.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "controller/network/WDevNetPage.h"
#include "ui/TDialogParts.h"

WDevNetMux::WDevNetMux(QWidget *parent, quint8 *firstRecord, int level, int recordSize, int connectorOffset)
    : WDevNetWindow(QStringLiteral("mux.png")), first(firstRecord), recordSize(recordSize),
      connectorOffset(connectorOffset)
{
    Q_UNUSED(parent);
    QVBoxLayout *v = bodyLayout();
    auto *body = v->parentWidget();
    auto *grid = new QGridLayout;
    v->addLayout(grid);
    grid->addWidget(new QLabel(TDialogParts::bold(tr("IP каналы")), body), 0, 1, 1, Channels, Qt::AlignCenter);
    grid->addWidget(new QLabel(TDialogParts::bold(tr("Интерфейсы контроллера")), body), 1, 0, Qt::AlignLeft);
    grid->addWidget(new QLabel(tr("Радио 1 [разъем RADIO]:"), body), 2, 0, Qt::AlignLeft);
    grid->addWidget(new QLabel(tr("Радио 2 [разъем ACCESSORY]:"), body), 3, 0, Qt::AlignLeft);
    for (int ch = 0; ch < Channels; ++ch) {
        grid->addWidget(new QLabel(QString::number(ch + 1), body), 1, ch + 1, Qt::AlignCenter);
        rad[ch] = new QCheckBox(body);
        acc[ch] = new QCheckBox(body);
        grid->addWidget(rad[ch], 2, ch + 1, Qt::AlignCenter);
        grid->addWidget(acc[ch], 3, ch + 1, Qt::AlignCenter);
        // The signal carries no channel number, so the lambda captures ch for the handler.
        connect(rad[ch], &QCheckBox::stateChanged, this, [this, ch] { chkPortRad(ch); });
        connect(acc[ch], &QCheckBox::stateChanged, this, [this, ch] { chkPortAcc(ch); });
    }
    for (int row = 0; row < grid->rowCount(); ++row)
        grid->setRowMinimumHeight(row, TDialogParts::RowHeight);
    // The grid on top, the buttons at the bottom.
    v->addStretch();
    finishFrame();
    resize(sizeHint());

    if (level == 0)
        Default(); // writes the image's connector words
    if (!closeIfLevelZero(level))
        load();
}

quint16 WDevNetMux::connector(int ch) const
{
    // Records lie back to back: with 48-byte records and offset 46, the word for ch = 2 is at byte
    // 2 × 48 + 46 = 142.
    return WDevNetPage::getWord(first + ch * recordSize, connectorOffset);
}

void WDevNetMux::setConnector(int ch, quint16 value)
{
    WDevNetPage::putWord(first + ch * recordSize, connectorOffset, value);
}

void WDevNetMux::load()
{
    for (int ch = 0; ch < Channels; ++ch) {
        const quint16 value = connector(ch);
        // A value other than 0 or 1 leaves both boxes clear, and the next store writes it as 2.
        rad[ch]->setChecked(value == Radio);
        acc[ch]->setChecked(value == Accessory);
    }
}

void WDevNetMux::store()
{
    for (int ch = 0; ch < Channels; ++ch)
        setConnector(ch, rad[ch]->isChecked() ? Radio : acc[ch]->isChecked() ? Accessory : None);
}

void WDevNetMux::chkPortRad(int ch)
{
    // Clearing the other box fires its handler, which finds that box unticked and does nothing, so
    // the two handlers cannot loop.
    if (rad[ch]->isChecked())
        acc[ch]->setChecked(false);
}

void WDevNetMux::chkPortAcc(int ch)
{
    if (acc[ch]->isChecked())
        rad[ch]->setChecked(false);
}

void WDevNetMux::Save()
{
    store();
    emit reqClose(windowTitle(), true);
}

void WDevNetMux::Default()
{
    // Channel 1 on RADIO, the others on no connector: into the image at once.
    for (int ch = 0; ch < Channels; ++ch)
        setConnector(ch, ch == 0 ? Radio : None);
    load();
}
