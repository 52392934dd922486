/*
 * Gives a channel panel its face: a title, a volume dial and a display. buildFace registers the
 * widgets under ids, by which placeFace fetches them for the grid. XcmpModel sets the title before
 * it has the face rebuilt.
 */
#include "terminal/panels/TTermAud.h"

#include <QGraphicsGridLayout>
#include <QGraphicsProxyWidget>

TTermAud::TTermAud(const QString &name, TFifo *xcmpOut, TFifo *xcmpIn, int level)
    : TTermRad(name, xcmpOut, xcmpIn, level)
{
}

TTermAud::~TTermAud()
{
    tearDownFace();
}

void TTermAud::XcmpModel()
{
    setModelText(tr("Транзит аудио"));
    // Every model reply builds the face again: the old one goes first.
    rebuildFace(true, {2});
    emit VolumeChange();
}

void TTermAud::buildFace()
{
    const QPalette pal = scenePalette();

    model.setPalette(pal);
    model.setFixedHeight(12);
    model.setAlignment(Qt::AlignCenter);
    addItem(IdModel, &model);

    initVolume(100, pal);
    addItem(IdVolume, &volume);

    addDisplay(IdDisplay, 200, 70, 2, 16);
}

void TTermAud::placeFace()
{
    QGraphicsGridLayout *g = grid();
    g->addItem(faceItem(IdModel), 0, 1, 1, 1, Qt::AlignCenter);
    // Only the dial stands in column 0, so its width sets the column's; title and display share
    // column 1.
    g->setColumnFixedWidth(0, volume.width());
    g->addItem(faceItem(IdVolume), 1, 0, 1, 1, Qt::AlignCenter);
    g->setRowFixedHeight(1, volume.height());
    g->addItem(faceItem(IdDisplay), 1, 1, 1, 1, Qt::AlignCenter);
    placeRoot();
}
