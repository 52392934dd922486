#pragma once

#include <QList>
#include <QPair>
#include <QString>

class QGridLayout;
class QHBoxLayout;
class QPushButton;
class QWidget;

// Layout of the audio settings windows: a grid of captions and controls and
// a centred row of the buttons "Сброс", "Сохранить", "Закрыть".
class WAudForm
{
public:
    using Row = QPair<QString, QWidget *>;

    static QGridLayout *grid(QWidget *body, const QList<Row> &rows);
    // Creates the three buttons (reset, save, close) of the given size.
    static QHBoxLayout *buttons(QWidget *body, QPushButton *out[3], int w, int h);
};
