#pragma once

#include <QGraphicsView>

// The oscilloscope's view: rubber-band selection, and fit() after every
// resize so that the window can keep its magnification.
class WGraphicsView : public QGraphicsView
{
    Q_OBJECT
public:
    static constexpr double ZoomStep = 1.1;

    explicit WGraphicsView(QWidget *parent);

signals:
    void scaled(double factor);
    void fit();

public slots:
    void zoomIn();
    void zoomOut();

protected:
    void resizeEvent(QResizeEvent *e) override;
};
