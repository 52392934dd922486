/*
 * Edits a radio's model number and its RX signal level, and shows a description of the model while
 * the number is typed. Any change of the text, by the user, by setCfg or by setDefault, reaches
 * chgModel through textChanged, so the label needs no separate update. getCfg stores the number
 * along with the code words that TDevGmModel derives from it.
 */
#include "controller/ports/WDevRadioNtGm.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>

#include "controller/ports/TDevGmModel.h"
#include "controller/ports/TDevRadioText.h"

namespace {
const int RxMax = 255;
const int DefaultRx = 170;
const char *const DefaultNumber = "MDM25RHF9AN5AE";
}

WDevRadioNtGm::WDevRadioNtGm(QWidget *parent, int level, int n) : WDevRadioPage(parent, level, n)
{
    QGridLayout *grid;
    QWidget *form = makeForm(0.65, 0.35, &grid);
    number = textField(form, TDevGmModel::Length, share(0.35));
    addRow(form, tr("Номер модели радиостанции") + QStringLiteral(", MDMxxxxxxxxxxx:"), number);
    label = new QLabel(form);
    label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    label->setFixedHeight(RowHeight);
    addRow(form, tr("Модель радиостанции") + QLatin1Char(':'), label);
    rx = new QSpinBox(form);
    rx->setRange(0, RxMax);
    rx->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    rx->setFixedSize(70, RowHeight);
    addRow(form, tr("Уровень сигнала RX радиостанции") + QStringLiteral(", 0..255 :"), rx);
    form->setFixedHeight(form->sizeHint().height());
    connect(number, &QLineEdit::textChanged, this, &WDevRadioNtGm::chgModel);
    // Fills the label before any number is set. The connection has to be in place first, so that
    // setDefault can replace this text.
    chgModel(QStringLiteral("-"));
    setDefault();
    setObjectName(tr("Параметры"));
    addWidget(form);
}

void WDevRadioNtGm::setCfg(const quint8 *rec)
{
    // A stored level of 300 is shown as 255.
    rx->setValue(qMin(int(word(rec, LevelOffset)), RxMax));
    // The record holds the number without its first two characters, so "MD" is put back in front.
    number->setText(QStringLiteral("MD") + QString::fromLatin1(TDevRadioText::model(rec, NumberOffset, NumberWords)));
}

bool WDevRadioNtGm::getCfg(quint8 *rec)
{
    const QString text = number->text();
    // Another length leaves the stored number and code words as they were.
    if (text.size() == TDevGmModel::Length) {
        const QByteArray s = text.toLatin1();
        // Skips two characters and stores the next 12: "MDM25RHF9AN5AE" is kept as "M25RHF9AN5AE".
        TDevRadioText::setModel(rec, NumberOffset, s.constData() + 2, 2 * NumberWords);
        quint16 words[TDevGmModel::CodeWords];
        // When no code words can be derived, those in the record stay as they were.
        if (TDevGmModel::codeWords(s, words))
            for (int i = 0; i < TDevGmModel::CodeWords; ++i)
                setWord(rec, CodeOffset + 2 * i, words[i]);
    }
    setWord(rec, LevelOffset, quint16(qMin(rx->value(), RxMax)));
    return true;
}

void WDevRadioNtGm::setDefault()
{
    number->setText(QLatin1String(DefaultNumber));
    rx->setValue(DefaultRx);
}

void WDevRadioNtGm::chgModel(QString s)
{
    const QString text = TDevGmModel::describe(s);
    label->setText(text.isEmpty() ? tr("Модель не определена") : text);
}
