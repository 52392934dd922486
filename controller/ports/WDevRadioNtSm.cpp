/*
 * Edits the channel names and the use of three connector contacts, each with a function and a
 * logic level. The port number selects the connector, which sets the contact numbers and the row
 * reserved for PTT. Every function combo reports through one signal mapper to enLvl, which keeps
 * the level combo of that row in step. setCfg and getCfg move each row as a pair of bytes,
 * function then level, and each name at a fixed stride.
 */
#include "controller/ports/WDevRadioNtSm.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSignalMapper>

#include "controller/ports/TDevRadioText.h"
#include "ui/TDialogParts.h"

namespace {
// Contacts of the rows and the connector per port; the PTT row has only
// level 0 and no carrier-detect input.
struct Connector
{
    const char *text;
    const char *contacts[WDevRadioNtSm::Rows];
    // Index of the row, not the contact number: 2 means contact "7" on RADIO, and 0 means contact
    // "2" on ACCESSORY.
    int pttRow;
};
const Connector Connectors[2] = {{" RADIO", {"2", "6", "7"}, 2}, {" ACCESSORY", {"2", "3", "4"}, 0}};

// Index into functionTexts, so it must follow any change in that list.
const int CarrierInput = 6;
}

WDevRadioNtSm::WDevRadioNtSm(QWidget *parent, int level, int n) : WDevRadioPage(parent, level, n)
{
    // Port 1 gets the ACCESSORY connector and any other value RADIO. pttRow() repeats this choice,
    // and the two must stay the same.
    const Connector &con = Connectors[port() == 1 ? 1 : 0];
    QGridLayout *grid;
    QWidget *form = makeForm(0.65, 0.35, &grid);
    for (int k = 0; k < Channels; ++k) {
        names[k] = textField(form, TDevRadioText::NameChars, share(0.35));
        names[k]->setText(tr("Канал") + QStringLiteral(" %1").arg(k + 1));
        addRow(form, tr("Название канала") + QStringLiteral(" %1:").arg(k + 1), names[k]);
    }
    form->setFixedHeight(form->sizeHint().height());
    addWidget(form);
    addLine();

    auto *table = new QWidget(this);
    table->setFixedWidth(width());
    auto *g = new QGridLayout(table);
    g->setSpacing(2);
    g->setContentsMargins(2, 2, 2, 2);
    const double cols[3] = {0.10, 0.60, 0.30};
    for (int c = 0; c < 3; ++c)
        g->setColumnMinimumWidth(c, share(cols[c]));
    auto centred = [table](const QString &text) {
        auto *l = new QLabel(text, table);
        l->setAlignment(Qt::AlignCenter);
        return l;
    };
    g->addWidget(centred(QStringLiteral("N\n") + tr("конт.")), 0, 0, Qt::AlignCenter);
    QLabel *heading = centred(tr("Назначение контактов разъема") + QLatin1String(con.text));
    heading->setWordWrap(true);   // " ACCESSORY" does not fit beside the text
    // Filling its cell, so the lines it needs are counted at the cell's width.
    g->addWidget(heading, 0, 1);
    g->addWidget(centred(tr("Лог уровень") + QLatin1Char('\n') + tr("Вкл./Выкл.")), 0, 2, Qt::AlignCenter);
    // The position in this list is the function code put into the record, so inserting or
    // reordering texts would change the meaning of stored records.
    const QStringList functionTexts{tr("Отключен"),
                                    tr("Выход, управление") + QStringLiteral(" РТТ"),
                                    tr("Выход, выбор канала") + QStringLiteral(", 1 ") + tr("разряд"),
                                    tr("Выход, выбор канала") + QStringLiteral(", 2 ") + tr("разряд"),
                                    tr("Выход, выбор канала") + QStringLiteral(", 3 ") + tr("разряд"),
                                    tr("Выход, выбор канала") + QStringLiteral(", 4 ") + tr("разряд"),
                                    tr("Вход обнаружения несущей")};
    const QStringList levelTexts{QStringLiteral("0В / Z"), QStringLiteral("5В / Z"), QStringLiteral("0В / 5В"),
                                 QStringLiteral("5В / 0В")};
    // The combo signal carries only the new index, not the row it came from. The mapper turns it
    // into the row number that enLvl needs.
    mapper = new QSignalMapper(this);
    for (int r = 0; r < Rows; ++r) {
        const bool ptt = r == con.pttRow;
        g->addWidget(centred(QLatin1String(con.contacts[r])), r + 1, 0, Qt::AlignCenter);
        functions[r] = new QComboBox(table);
        // The entry left out for the PTT row is the last one, so index and code stay equal in all
        // rows.
        for (int f = 0; f < functionTexts.size(); ++f)
            if (!(ptt && f == CarrierInput))
                functions[r]->addItem(functionTexts.at(f), uint(f));
        functions[r]->setFixedSize(share(0.60), RowHeight);
        g->addWidget(functions[r], r + 1, 1, Qt::AlignCenter);
        levels[r] = new QComboBox(table);
        for (int l = 0; l < (ptt ? 1 : levelTexts.size()); ++l)
            levels[r]->addItem(levelTexts.at(l), uint(l));
        levels[r]->setFixedSize(int(share(0.30) * 0.8), RowHeight);
        g->addWidget(levels[r], r + 1, 2, Qt::AlignCenter);
        g->setRowMinimumHeight(r + 1, RowHeight);
        connect(functions[r], QOverload<int>::of(&QComboBox::currentIndexChanged), mapper,
                QOverload<>::of(&QSignalMapper::map));
        mapper->setMapping(functions[r], r);
    }
    g->setRowMinimumHeight(0, RowHeight);
    connect(mapper, &QSignalMapper::mappedInt, this, &WDevRadioNtSm::enLvl);
    // The combos took their first item before they were connected, so no signal has set the level
    // boxes yet.
    for (int r = 0; r < Rows; ++r)
        enLvl(r);
    // The heading wraps, so the height depends on the width and can be fixed only once all rows
    // are in the grid.
    TDialogParts::fixHeightToWidth(table);
    addWidget(table);
    setDefault();
}

int WDevRadioNtSm::pttRow() const
{
    return Connectors[port() == 1 ? 1 : 0].pttRow;
}

// A contact that is switched off has no level: its box is greyed and goes back to the first item.
// Turning a function on enables the box and keeps the level it shows.
void WDevRadioNtSm::enLvl(int row)
{
    if (row < 0 || row >= Rows)
        return;
    const bool on = functions[row]->currentIndex() != 0;
    levels[row]->setEnabled(on);
    if (!on)
        levels[row]->setCurrentIndex(0);
}

void WDevRadioNtSm::setCfg(const quint8 *rec)
{
    for (int r = 0; r < Rows; ++r) {
        // The function must come before the level. A change to the first item runs enLvl, which
        // resets the level, so a level loaded earlier would be lost.
        setComboData(functions[r], rec[ContactOffset + 2 * r]);
        setComboData(levels[r], rec[ContactOffset + 2 * r + 1]);
    }
    for (int k = 0; k < Channels; ++k)
        names[k]->setText(TDevRadioText::name(rec, NameOffset + NameStride * k));
}

bool WDevRadioNtSm::getCfg(quint8 *rec)
{
    TDevRadioText::setFixedModel(rec);
    for (int r = 0; r < Rows; ++r) {
        // Row r takes the bytes 2r and 2r + 1 after ContactOffset, so row 2 uses +4 and +5.
        rec[ContactOffset + 2 * r] = quint8(comboData(functions[r]));
        rec[ContactOffset + 2 * r + 1] = quint8(comboData(levels[r]));
    }
    for (int k = 0; k < Channels; ++k)
        TDevRadioText::setName(rec, NameOffset + NameStride * k, names[k]->text());
    return true;
}

// Clears all rows first and then gives the PTT function to the row that the connector reserves for
// it. That change reaches enLvl through the mapper, which enables the level box again.
void WDevRadioNtSm::setDefault()
{
    for (int r = 0; r < Rows; ++r) {
        setComboData(functions[r], 0);
        setComboData(levels[r], 0);
    }
    setComboData(functions[pttRow()], PttFunction);
    // Gives "Ch1: Канал 1" for the first channel, replacing the shorter text set in the
    // constructor.
    for (int k = 0; k < Channels; ++k)
        names[k]->setText(QStringLiteral("Ch%1: ").arg(k + 1) + tr("Канал") + QStringLiteral(" %1").arg(k + 1));
}
