/*
 * Builds the shared parts of the audio settings windows: grid() turns each caption and control
 * pair into one row, in list order, and buttons() hands the three buttons it creates back through
 * out.
 */
#include "terminal/engine/WAudForm.h"

#include <QGridLayout>
#include <QLabel>
#include <QObject>

#include "ui/TDialogParts.h"

QGridLayout *WAudForm::grid(QWidget *body, const QList<Row> &rows)
{
    auto *g = new QGridLayout;
    for (int r = 0; r < rows.size(); ++r) {
        g->addWidget(new QLabel(rows[r].first, body), r, 0);
        g->addWidget(rows[r].second, r, 1);
    }
    return g;
}

void WAudForm::buttons(QBoxLayout *layout, QPushButton *out[3], int width)
{
    const QString texts[3] = {QObject::tr("Сброс"), QObject::tr("Сохранить"), QObject::tr("Закрыть")};
    for (int k = 0; k < 3; ++k)
        out[k] = TDialogParts::button(texts[k], width);
    TDialogParts::addButtons(layout, {out[0], out[1], out[2]});
}
