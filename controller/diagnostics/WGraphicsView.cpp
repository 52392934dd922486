/*
 * Zooms both axes by one step or its reciprocal, reporting each factor, and signals fit once the
 * base class has handled a resize.
 */
#include "controller/diagnostics/WGraphicsView.h"

WGraphicsView::WGraphicsView(QWidget *parent) : QGraphicsView(parent)
{
    setDragMode(QGraphicsView::RubberBandDrag);
}

void WGraphicsView::zoomIn()
{
    scale(ZoomStep, ZoomStep);
    emit scaled(ZoomStep);
}

void WGraphicsView::zoomOut()
{
    scale(1 / ZoomStep, 1 / ZoomStep);
    emit scaled(1 / ZoomStep);
}

void WGraphicsView::resizeEvent(QResizeEvent *e)
{
    QGraphicsView::resizeEvent(e);
    emit fit();
}
