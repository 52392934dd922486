/*
 * Edits one text, the name of an audio port, which setCfg and getCfg move between the field and
 * the record at NameOffset.
 */
#include "controller/ports/WDevRadioNtAud.h"

#include <QGridLayout>
#include <QLineEdit>

#include "controller/ports/TDevRadioText.h"

WDevRadioNtAud::WDevRadioNtAud(QWidget *parent, int level, int n) : WDevRadioPage(parent, level, n)
{
    QGridLayout *grid;
    QWidget *form = makeForm(0.65, 0.35, &grid);
    name = textField(form, TDevRadioText::NameChars, share(0.35));
    addRow(form, tr("Название аудио порта") + QLatin1Char(':'), name);
    form->setFixedHeight(form->sizeHint().height());
    setObjectName(tr("Параметры"));
    setDefault();
    addWidget(form);
}

void WDevRadioNtAud::setCfg(const quint8 *rec)
{
    name->setText(TDevRadioText::name(rec, NameOffset));
}

// Accepts any text in the field and returns true in every case; TDevRadioText does the conversion
// into the record.
bool WDevRadioNtAud::getCfg(quint8 *rec)
{
    TDevRadioText::setFixedModel(rec);
    TDevRadioText::setName(rec, NameOffset, name->text());
    return true;
}

void WDevRadioNtAud::setDefault()
{
    name->setText(tr("АУДИО ТРАНЗИТ"));
}
