#pragma once

#include <QList>
#include <QPair>
#include <QString>

class QBoxLayout;
class QGridLayout;
class QPushButton;
class QWidget;

// Layout of the audio settings windows: a grid of captions and controls and
// the dialogs' centred row of the buttons "Сброс", "Сохранить", "Закрыть".
class WAudForm
{
public:
    using Row = QPair<QString, QWidget *>;

    static QGridLayout *grid(QWidget *body, const QList<Row> &rows);
    // Adds the three buttons (reset, save, close) of the given width.
    static void buttons(QBoxLayout *layout, QPushButton *out[3], int width);
};
