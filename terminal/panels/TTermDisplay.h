#pragma once

#include <QColor>
#include <QGraphicsRectItem>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QList>
#include <QString>
#include <QTimer>
#include <QWidget>

#include "terminal/panels/TIndPanel.h"
#include "terminal/panels/TTermDisplayText.h"
#include "terminal/panels/TTermDisplayVolume.h"

// The display of a remote radio: its screen, the indicator strip in the top
// row, up to six text lines and, for a second after the volume dial moves,
// the volume overlay in place of strip and lines.
class TTermDisplay : public QWidget
{
    Q_OBJECT
public:
    enum : int { MaxLines = 6, VolumeShowMs = 1000 };

    TTermDisplay();
    ~TTermDisplay() override;

    void setSize(double w, double h);
    void setLines(quint16 lines, quint16 columns, QColor back);
    void setActive(bool on);
    void setLine(quint8 index, const QString &text);
    void setVolume(int value);

    void setIndRssi(quint8 v);
    void setIndDirect(quint8 v);
    void setIndPwr(quint8 v);
    void setIndScan(quint8 v);
    void setIndBluetooth(quint8 v);
    void setIndMonitor(quint8 v);
    void setIndList(quint8 v);
    void setIndEmergency(quint8 v);
    void setIndLock(quint8 v);

    bool isActive() const { return active; }
    quint16 lines() const { return lineCount; }
    const QGraphicsScene &displayScene() const { return scene; }
    const QGraphicsRectItem &screenRect() const { return screen; }
    const TIndPanel &indicators() const { return strip; }
    const TTermDisplayText &textLine(int i) const { return line[i]; }
    const TTermDisplayVolume &volume() const { return volBar; }
    const QList<QGraphicsItem *> &shownGroups() const { return shown; }
    // The content area of the screen: the strip's row and the text rows.
    QRectF contentArea() const;

public slots:
    void ClrVolume();

private:
    void showItem(QGraphicsItem *item);
    void hideItem(QGraphicsItem *item);
    void hideAll();
    void showStripAndLines();
    void hideStripAndLines();
    template <typename Op>
    void indicator(Op op, quint8 v);

    QGraphicsView view;
    QGraphicsScene scene;
    bool active = false;
    double zBase = 0.0;
    QGraphicsRectItem screen;
    QColor offColour{128, 128, 128};
    QColor onColour{240, 240, 240};
    quint16 lineCount = 0;
    quint16 columns = 0;
    TIndPanel strip;
    TTermDisplayText line[MaxLines];
    TTermDisplayVolume volBar;
    QTimer clrTimer;
    QList<QGraphicsItem *> shown;
};
