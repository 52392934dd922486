#pragma once

#include <QColor>
#include <QFont>
#include <QGraphicsItemGroup>
#include <QList>
#include <QRectF>
#include <QString>
#include <QStringList>

class QGraphicsItem;

// One text line of the radio display: parses the escape sequences and icon
// codes of a radio display text and draws it in its row of the content area.
// The parsing is lossy by design: text before the first ESC "[" and between
// two sequences is dropped, and a text without a final U+0000 draws nothing.
class TTermDisplayText : public QGraphicsItemGroup
{
public:
    // Kind of a drawn item, under data key 0.
    enum Kind : int { KindRect = 0, KindPicture = 1, KindGlyph = 2, KindText = 3 };
    enum : quint32 { AttrReverse = 1u << 3 };

    TTermDisplayText() = default;
    ~TTermDisplayText() override;
    TTermDisplayText(const TTermDisplayText &) = delete;
    TTermDisplayText &operator=(const TTermDisplayText &) = delete;

    void init(const QRectF &area, quint8 row, quint8 lines, quint8 columns);
    void setText(const QString &text);
    void clear();

    const QList<QGraphicsItem *> &drawn() const { return items; }
    const QStringList &textList() const { return texts; }
    quint16 currentRow() const { return row; }
    quint16 currentColumn() const { return column; }
    const QFont &textFont() const { return font; }

    static quint16 seqLength(const QString &rest);
    static quint16 takeParam(QString &params);

private:
    void setPosition(QString params);
    void setAttr(QString params);
    void setFontSize(QString params);
    void setAlign(QString params);
    void addText(const QString &piece);
    void render();
    void drawTexts(double x, double y, double w, double lh);
    void placeText(QGraphicsItem *item, double x, double y, double w, double h) const;
    void drawIcon(const QString &picture, double &x, double y, double &w, double lh);
    void drawGlyph(double &x, double y, double &w, double lh);
    void drawCells(double x, double y, double w, double lh);
    void drawBox(const QColor &colour);
    void drawAlert(double lh);
    void drawCheck(double lh);
    // Pads an icon's place and draws a pending background under it.
    double openIcon(double &x, double y, double &w, double lh);
    void closeIcon(double &x, double &w, double ih, double m) const;
    QGraphicsItem *keep(QGraphicsItem *item, Kind kind);
    void addRect(const QRectF &r, const QColor &fill);

    QRectF area;
    quint8 lines = 0;
    quint8 columns = 0;
    quint16 row = 0;
    quint16 column = 0;
    QList<QGraphicsItem *> items;
    QStringList texts;
    QList<quint16> icons;
    quint32 attr = 0;
    quint16 align = 0;
    QFont font;
    QColor baseColour{230, 230, 230};
    QColor fgColour{Qt::black};
    QColor bgColour{230, 230, 230};
};
