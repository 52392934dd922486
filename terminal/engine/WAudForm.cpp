#include "terminal/engine/WAudForm.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QObject>
#include <QPushButton>

QGridLayout *WAudForm::grid(QWidget *body, const QList<Row> &rows)
{
    auto *g = new QGridLayout;
    for (int r = 0; r < rows.size(); ++r) {
        g->addWidget(new QLabel(rows[r].first, body), r, 0);
        g->addWidget(rows[r].second, r, 1);
    }
    return g;
}

QHBoxLayout *WAudForm::buttons(QWidget *body, QPushButton *out[3], int w, int h)
{
    const QString texts[3] = {QObject::tr("Сброс"), QObject::tr("Сохранить"), QObject::tr("Закрыть")};
    auto *row = new QHBoxLayout;
    row->addStretch();
    for (int k = 0; k < 3; ++k) {
        out[k] = new QPushButton(texts[k], body);
        out[k]->setFixedSize(w, h);
        row->addWidget(out[k]);
    }
    row->addStretch();
    return row;
}
