/*
 * Edits the settings of a repeater: its name, three two-way choices, a PTT release timer and a
 * line level. The three choices share one flags word, in which the index of a list in the flags
 * array is also its bit number. setCfg unpacks that word into the lists and getCfg packs it again,
 * while the other settings have their own places in the record.
 */
#include "controller/ports/WDevRadioNtRep.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLineEdit>
#include <QSpinBox>

#include "controller/ports/TDevRadioText.h"

namespace {
const int TimerMaxS = 3600;
const int DefaultTimerS = 300;
// Defaults of the flag lists: end repeater, duplex, power monitoring on.
const quint16 DefaultFlags[WDevRadioNtRep::FlagLists] = {0, 0, 1};
}

WDevRadioNtRep::WDevRadioNtRep(QWidget *parent, int level, int n) : WDevRadioPage(parent, level, n)
{
    QGridLayout *grid;
    QWidget *form = makeForm(0.75, 0.25, &grid);
    name = textField(form, TDevRadioText::NameChars, share(0.25));
    addRow(form, tr("Название ретранслятора"), name);
    // The index decides the bit, so swapping two lists would change the meaning of stored records.
    flags[0] = list(form, tr("Конечный"), tr("Транзитный"));
    addRow(form, tr("Режим работы"), flags[0]);
    flags[1] = list(form, tr("Дуплексный"), tr("Симплексный"));
    addRow(form, tr("Тип ретранслятора"), flags[1]);
    flags[2] = list(form, tr("Отключен"), tr("Включен"));
    addRow(form, tr("Контроль питания ретранслятора"), flags[2]);
    timer = new QSpinBox(form);
    timer->setRange(0, TimerMaxS);
    timer->setFixedSize(60, RowHeight);
    addRow(form, tr("Таймер отключения РТТ, 0..3600 сек."), timer);
    csq = list(form, tr("Низкий, 0В"), tr("Высокий, 5В"));
    addRow(form, tr("Линия CSQ, активный уровень"), csq);
    form->setFixedHeight(form->sizeHint().height());
    setDefault();
    setObjectName(tr("Параметры"));
    addWidget(form);
}

// Makes a two-item list whose data, 0 for the first text and 1 for the second, is what goes into
// the record.
QComboBox *WDevRadioNtRep::list(QWidget *form, const QString &off, const QString &on)
{
    auto *c = new QComboBox(form);
    c->addItem(off, 0u);
    c->addItem(on, 1u);
    c->setFixedSize(share(0.25), RowHeight);
    return c;
}

void WDevRadioNtRep::setCfg(const quint8 *rec)
{
    // Reads a single byte, while getCfg writes a word at the same offset. The round trip therefore
    // depends on the low byte coming first.
    for (int i = 0; i < FlagLists; ++i)
        setComboData(flags[i], (rec[FlagsOffset] >> i) & 1);
    setComboData(csq, word(rec, CsqOffset));
    // The box limits the value to its range, so a stored 5000 is shown as 3600.
    timer->setValue(word(rec, TimerOffset));
    name->setText(TDevRadioText::name(rec, NameOffset));
}

bool WDevRadioNtRep::getCfg(quint8 *rec)
{
    TDevRadioText::setFixedModel(rec);
    TDevRadioText::setName(rec, NameOffset, name->text());
    // With the second item chosen in lists 0 and 2, the word is 1 | 4 = 5. Bits 3 and up are
    // written as 0.
    quint16 f = 0;
    for (int i = 0; i < FlagLists; ++i)
        f |= quint16((comboData(flags[i]) & 1) << i);
    setWord(rec, FlagsOffset, f);
    setWord(rec, CsqOffset, comboData(csq));
    setWord(rec, TimerOffset, quint16(timer->value()));
    return true;
}

void WDevRadioNtRep::setDefault()
{
    name->setText(tr("Ретраслятор 1"));
    for (int i = 0; i < FlagLists; ++i)
        setComboData(flags[i], DefaultFlags[i]);
    timer->setValue(DefaultTimerS);
    setComboData(csq, 0);
}
