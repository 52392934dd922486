/*
 * Edits the PTT control mode and eight network port numbers of a radio. The Rows table drives
 * everything: the constructor makes one spin box per row, and setCfg, getCfg and setDefault walk
 * the same rows by index. On a store the page also fills the words between its own settings with
 * constants, so every word from offset 8 to 64 is written.
 */
#include "controller/ports/WDevRadioNtDm.h"

#include <QComboBox>
#include <QGridLayout>
#include <QSpinBox>

#include "ui/TLevels.h"

namespace {
struct PortRow
{
    const char *label;   // translatable
    const char *added;
    int server;          // offset of the word shown and stored
    // Where there is a copy, it is only written and never read back.
    int client;          // offset of the copy, or -1
    int min;
    quint16 preset;
    bool extra;          // only shown at levels 7 and 10
};

// The order must match enum Port, since portBox() uses the enum value as the index of the box made
// from the row.
const PortRow Rows[WDevRadioNtDm::Ports] = {
    {QT_TRANSLATE_NOOP("WDevRadioNtDm", "Местоположения"), ":", 50, 40, 1025, 4001, false},
    {QT_TRANSLATE_NOOP("WDevRadioNtDm", "Телеметрии"), ":", 52, 42, 1025, 4008, false},
    {QT_TRANSLATE_NOOP("WDevRadioNtDm", "Текстовых сообщений"), ":", 48, 38, 1025, 4007, false},
    {QT_TRANSLATE_NOOP("WDevRadioNtDm", "Авторегистрации"), ":", 46, 36, 1025, 4005, false},
    {QT_TRANSLATE_NOOP("WDevRadioNtDm", "Сервер"), " DHCP:", 44, -1, 0, 67, true},
    {QT_TRANSLATE_NOOP("WDevRadioNtDm", "Клиент"), " DHCP:", 34, -1, 0, 68, true},
    {QT_TRANSLATE_NOOP("WDevRadioNtDm", "Сервер"), " XCMP:", 64, -1, 1025, 8002, true},
    {QT_TRANSLATE_NOOP("WDevRadioNtDm", "Клиент"), " XCMP:", 62, -1, 1025, 8002, true},
};

// Words the page always writes with the same value: {first offset, words, value}.
struct Constant
{
    int offset;
    int words;
    quint16 value;
};
// The entry {10, 6, 0} clears the words at 10, 12, 14, 16, 18 and 20. The ranges fit between the
// offsets in Rows without touching them, so the order of the two loops in getCfg doesn't matter.
const Constant Constants[] = {{10, 6, 0}, {22, 1, 1500}, {24, 1, 127}, {26, 4, 0}, {54, 4, 0}};
}

WDevRadioNtDm::WDevRadioNtDm(QWidget *parent, int level, int n) : WDevRadioPage(parent, level, n)
{
    QGridLayout *grid;
    QWidget *form = makeForm(0.70, 0.30, &grid);
    grid->setContentsMargins(2, 5, 2, 2);
    ptt = new QComboBox(form);
    ptt->addItem(tr("Дискретный выход"), 0u);
    ptt->addItem(tr("Usb интерфейс"), 1u);
    ptt->setFixedSize(share(0.35), RowHeight);
    addRow(form, tr("Режим управления") + QStringLiteral(" РТТ:"), ptt);
    addRow(form, tr("Порты сетевых служб радиостанции"), nullptr);
    const bool extraShown = TLevels::unlocks(level, TLevelFeature::RadioExtras);
    // Boxes are made for the hidden rows too, because loading, storing and defaults go through all
    // of them. A user who can't see a row thus still carries its value through.
    for (int i = 0; i < Ports; ++i) {
        const PortRow &r = Rows[i];
        auto *b = new QSpinBox(form);
        b->setRange(r.min, 65535);
        b->setFixedSize(65, RowHeight);
        ports[i] = b;
        if (!r.extra || extraShown)
            addRow(form, tr(r.label) + QString::fromLatin1(r.added), b);
        else
            b->hide();
    }
    form->setFixedHeight(form->sizeHint().height());
    setObjectName(tr("Параметры"));
    setDefault();
    addWidget(form);
}

// The spin box clamps to its range: a stored 0 in the first row comes up as 1025.
void WDevRadioNtDm::setCfg(const quint8 *rec)
{
    setComboData(ptt, word(rec, PttOffset));
    for (int i = 0; i < Ports; ++i)
        ports[i]->setValue(word(rec, Rows[i].server));
}

bool WDevRadioNtDm::getCfg(quint8 *rec)
{
    setWord(rec, PttOffset, comboData(ptt));
    for (const Constant &c : Constants)
        for (int k = 0; k < c.words; ++k)
            setWord(rec, c.offset + 2 * k, c.value);
    // A location port of 4001 goes to offset 50 and again to offset 40, while the DHCP and XCMP
    // rows write one word each.
    for (int i = 0; i < Ports; ++i) {
        setWord(rec, Rows[i].server, quint16(ports[i]->value()));
        if (Rows[i].client >= 0)
            setWord(rec, Rows[i].client, quint16(ports[i]->value()));
    }
    return true;
}

void WDevRadioNtDm::setDefault()
{
    setComboData(ptt, 0);
    for (int i = 0; i < Ports; ++i)
        ports[i]->setValue(Rows[i].preset);
}
