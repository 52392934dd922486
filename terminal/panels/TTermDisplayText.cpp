/*
 * Turns one radio text into graphics items for a row of the display. setText cuts the text into
 * pieces with seqLength and hands each to a method by its last character; these gather font,
 * colours, alignment, position, texts and icon codes in the fields, and render then draws the
 * result in one go. init has to come first, because render works from the area and the line and
 * column counts it stores. Each drawn item goes through keep into items, which clear empties
 * before the next text.
 */
#include "terminal/panels/TTermDisplayText.h"

#include <QBrush>
#include <QGraphicsPixmapItem>
#include <QGraphicsPolygonItem>
#include <QGraphicsRectItem>
#include <QGraphicsSimpleTextItem>
#include <QPen>
#include <QPixmap>
#include <QPolygonF>
#include <algorithm>

namespace {

const QString EscBracket = QStringLiteral("\x1b[");
// Second characters that end a two-character sequence.
const QString ShortFinals = QStringLiteral("ABCDFJKSTW");

const QColor Blue(0, 0, 255);
const QColor CellPen(160, 160, 164);
const QColor GlyphGreen(0, 174, 0);

// The eight colours of the colour parameters 30..37 and 40..47.
const char *const Palette[8] = {"black", "red", "green", "yellow", "blue", "magenta", "cyan", "white"};

// Icon codes of a display text and the pictures they draw.
enum : quint16 {
    IcBluetooth = 0xEFCA,
    IcCells = 0xEFCD,
    IcAlert = 0xEFD0,
    IcNotification = 0xEFE6,
    IcUtil = 0xEFEC,
    IcGlyph = 0xEFED,
    IcMessage = 0xEFF5,
    IcContacts = 0xEFFD,
    IcCheck = 0xEFFE,
    IcJournal = 0xEFFF
};

struct IconPicture
{
    quint16 code;
    const char *picture;
};
const IconPicture Pictures[] = {
    {IcBluetooth, ":/images/bluetooth.png"}, {IcNotification, ":/images/notification.png"},
    {IcUtil, ":/images/util.png"},           {IcMessage, ":/images/message.png"},
    {IcContacts, ":/images/contact_list.png"}, {IcJournal, ":/images/journal.png"},
};

// The whole range 0xE000 to 0xEFFF counts as icon codes, so a code without a picture still splits
// the text around it.
bool isIconCode(QChar c) { return (c.unicode() & 0xF000) == 0xE000; }

QPolygonF scaled(std::initializer_list<QPointF> unit, double sx, double sy)
{
    QPolygonF p;
    for (const QPointF &u : unit)
        p << QPointF(u.x() * sx, u.y() * sy);
    return p;
}

} // namespace

TTermDisplayText::~TTermDisplayText()
{
    clear();
}

void TTermDisplayText::init(const QRectF &a, quint8 r, quint8 n, quint8 c)
{
    clear();
    area = a;
    lines = n;
    columns = c;
    setZValue(-1000);
    attr = 0;
    row = r;
    column = 0;
    baseColour = QColor(230, 230, 230);
}

// Leaves row and column as they are, so a text without an H sequence is drawn where the one before
// it was.
void TTermDisplayText::clear()
{
    for (QGraphicsItem *item : qAsConst(items)) {
        // Leaving the group first also updates its bounding rectangle, which deleting the item
        // alone would not.
        removeFromGroup(item);
        delete item;
    }
    items.clear();
    texts.clear();
    icons.clear();
    attr = 0;
    align = 0;
}

// Finds how many characters after ESC [ belong to the sequence. "2S" is recognised by its second
// character and gives 2; "1;37m" has its m three places after the semicolon and gives 5. When no
// end is found, the whole rest is the sequence; an empty rest gives 0, which makes setText stop.
quint16 TTermDisplayText::seqLength(const QString &rest)
{
    const int size = rest.size();
    if (size > 0 && (rest.at(0) == QLatin1Char('U') || rest.at(0) == QLatin1Char('V')))
        return 1;
    if (size >= 2 && ShortFinals.contains(rest.at(1)))
        return 2;
    for (int i = rest.indexOf(QLatin1Char(';')); i >= 0; i = rest.indexOf(QLatin1Char(';'), i + 1)) {
        if (i + 3 < size && rest.at(i + 3) == QLatin1Char('m'))
            return quint16(i + 4);
        if (i + 4 < size && rest.at(i + 4) == QLatin1Char('M'))
            return quint16(i + 5);
    }
    return quint16(size);
}

// Cuts the first number off params: "1;37" gives 1 and leaves "37", the next call gives 37 and
// leaves nothing. Each call shortens a non-empty string, which is what ends the loop in setAttr. A
// field that is no number or exceeds 65535 reads as 0.
quint16 TTermDisplayText::takeParam(QString &params)
{
    const int i = params.indexOf(QLatin1Char(';'));
    QString digits;
    if (i > 0) {
        digits = params.left(i);
        params.remove(0, i + 1);
    } else {
        digits = params;
        params.clear();
    }
    bool ok = false;
    const uint v = digits.toUInt(&ok, 10);
    return ok && v <= 0xFFFF ? quint16(v) : 0;
}

void TTermDisplayText::setText(const QString &text)
{
    clear();
    font.setFamily(QStringLiteral("Arial"));
    font.setWeight(QFont::Normal);
    fgColour = QColor(QStringLiteral("black"));
    bgColour = baseColour;

    QStringList pieces;
    quint16 n = quint16(text.size());
    int p = 0;
    while (n != 0) {
        const int i = text.indexOf(EscBracket, p);
        if (i < 0) {
            pieces.append(text.mid(p));
            break;
        }
        p = i + 2;
        const quint16 len = seqLength(text.mid(p));
        if (len == 0)
            break;
        n = quint16(n - 2 - len);
        pieces.append(text.mid(p, len));
        p += len;
    }

    for (QString piece : qAsConst(pieces)) {
        if (piece.isEmpty())
            continue;
        // The last character tells the kind of piece: "2H" goes to setPosition as "2", and "Hello"
        // with its closing U+0000 goes to addText. Sequences with other endings, such as K, are
        // cut out above but have no effect.
        const QChar c = piece.at(piece.size() - 1);
        piece.chop(1);
        switch (c.unicode()) {
        case 0x0000: addText(piece); break;
        case 'F': setAlign(piece); break;
        case 'H': setPosition(piece); break;
        case 'S': setFontSize(piece); break;
        case 'm': setAttr(piece); break;
        default: break;
        }
    }
    render();
}

void TTermDisplayText::setAlign(QString params)
{
    align = takeParam(params);
}

void TTermDisplayText::setPosition(QString params)
{
    row = takeParam(params);
    column = takeParam(params);
}

void TTermDisplayText::setFontSize(QString params)
{
    switch (takeParam(params)) {
    case 1: font.setPointSize(16); break;
    case 2: font.setPointSize(18); break;
    default: font.setPointSize(14); break;
    }
}

void TTermDisplayText::setAttr(QString params)
{
    while (!params.isEmpty()) {
        const quint16 v = takeParam(params);
        if (v >= 30 && v <= 37)
            fgColour = QColor(QLatin1String(Palette[v - 30]));
        else if (v >= 40 && v <= 47)
            bgColour = QColor(QLatin1String(Palette[v - 40]));
        else
            switch (v) {
            case 0: font.setWeight(QFont::Normal); break;
            case 1: font.setWeight(QFont::Bold); break;
            case 4: font.setUnderline(true); break;
            case 24: font.setUnderline(false); break;
            case 7: attr |= AttrReverse; break;
            case 27: attr &= ~quint32(AttrReverse); break;
            case 38:
            case 39: fgColour = QColor(QStringLiteral("black")); break;
            case 48:
            case 49: bgColour = baseColour; break;
            default: break;
            }
    }
}

// Splits the piece at its icon codes: "Ab", a code and "cd" give two texts and one icon. The
// number of texts matters later, since drawTexts shares the width equally among them.
void TTermDisplayText::addText(const QString &piece)
{
    int from = 0;
    for (int i = 0; i < piece.size(); ++i) {
        if (!isIconCode(piece.at(i)))
            continue;
        if (i > from)
            texts.append(piece.mid(from, i - from));
        icons.append(piece.at(i).unicode());
        from = i + 1;
    }
    if (from < piece.size())
        texts.append(piece.mid(from));
    for (QString &t : texts) {
        int end = t.size();
        // Trailing blanks would shift right-aligned and centred text. One character is kept, so a
        // blank text still holds its cell.
        while (end > 1 && t.at(end - 1) == QLatin1Char(' '))
            --end;
        t.truncate(end);
    }
}

QGraphicsItem *TTermDisplayText::keep(QGraphicsItem *item, Kind kind)
{
    item->setData(0, int(kind));
    item->setFlag(QGraphicsItem::ItemIgnoresTransformations);
    items.append(item);
    return item;
}

void TTermDisplayText::addRect(const QRectF &r, const QColor &fill)
{
    auto *rect = new QGraphicsRectItem(r);
    rect->setPen(Qt::NoPen);
    rect->setBrush(fill);
    keep(rect, KindRect);
}

void TTermDisplayText::render()
{
    // Row 0 is the indicator strip's, so nothing is drawn there. The test also keeps lines and
    // columns from being 0 in the divisions below.
    if (row >= lines || row == 0 || column >= columns)
        return;
    const double lh = area.height() / lines;
    const double offset = column * area.width() / columns;
    double x = area.x() + offset;
    // With two lines in an area 65 high that starts at 3, row 1 begins at 3 + (65 - 1) / 2 = 35.
    const double y = area.y() + (row * area.height() - 1) / lines;
    double w = area.width() - offset;

    // Applied once the whole text has been read, so reverse wins over colours set before or after
    // it.
    if (attr & AttrReverse) {
        fgColour = QColor(QStringLiteral("white"));
        bgColour = Blue;
    }

    if (!icons.isEmpty()) {
        const quint16 code = icons.first();
        switch (code) {
        case IcCells: drawCells(x, y, w, lh); break;
        case IcAlert: drawAlert(lh); break;
        case IcGlyph: drawGlyph(x, y, w, lh); break;
        case IcCheck: drawCheck(lh); break;
        default:
            for (const IconPicture &ic : Pictures)
                if (ic.code == code)
                    drawIcon(QLatin1String(ic.picture), x, y, w, lh);
            break;
        }
    }
    if (!texts.isEmpty())
        drawTexts(x, y, w, lh);

    // Items with equal z stack in the order they are added, so a background made before its text
    // lies under it.
    for (QGraphicsItem *item : qAsConst(items)) {
        item->setZValue(zValue());
        addToGroup(item);
    }
}

void TTermDisplayText::drawTexts(double x, double y, double w, double lh)
{
    const double cw = w / texts.size();
    for (const QString &t : qAsConst(texts)) {
        if (bgColour != baseColour)
            addRect(QRectF(x, y, cw, lh), bgColour);
        auto *item = new QGraphicsSimpleTextItem(t);
        item->setFont(font);
        item->setBrush(fgColour);
        keep(item, KindText);
        placeText(item, x, y, cw, lh);
        x += cw;
    }
}

// In a cell 100 wide, a text of 30 starts at 68 when align is 1, at 35 when it is 2 and otherwise
// at 2.
void TTermDisplayText::placeText(QGraphicsItem *item, double x, double y, double w, double h) const
{
    const QRectF b = item->boundingRect();
    double px;
    if (align == 1)
        px = x + 0.98 * w - b.width();
    else if (align == 2)
        px = x + w / 2 - b.width() / 2;
    else
        px = x + 0.02 * w;
    item->setPos(px, y + h / 2 - b.height() / 2);
}

double TTermDisplayText::openIcon(double &x, double y, double &w, double lh)
{
    const double m = 0.01 * w;
    x += m;
    w -= 2 * m;
    if (bgColour != baseColour) {
        addRect(QRectF(x, y, w, lh), bgColour);
        bgColour = baseColour;
    }
    return m;
}

// Leaves the texts the room right of the icon. With w 100 and an icon of 16, m is 1: openIcon
// makes w 98, and after this call the texts start 19 from the old x and have 79.
void TTermDisplayText::closeIcon(double &x, double &w, double ih, double m) const
{
    x = x + 2 * m + ih;
    w = w - ih - 3 * m;
}

void TTermDisplayText::drawIcon(const QString &picture, double &x, double y, double &w, double lh)
{
    const double ih = 0.8 * lh;
    const double m = openIcon(x, y, w, lh);
    auto *pix = new QGraphicsPixmapItem(QPixmap(picture));
    pix->setTransformationMode(Qt::SmoothTransformation);
    pix->setPos(x + m, y + lh / 2 - ih / 2);
    const double bh = pix->boundingRect().height();
    // A picture that fails to load has no height: it is not scaled, but its place in the line is
    // still used up.
    if (bh > 0)
        pix->setScale(ih / bh);
    keep(pix, KindPicture);
    closeIcon(x, w, ih, m);
}

void TTermDisplayText::drawGlyph(double &x, double y, double &w, double lh)
{
    const double s = 0.8 * lh;
    const double m = openIcon(x, y, w, lh);
    auto *glyph = new QGraphicsPolygonItem(
        scaled({{0, 0}, {0.8, 0}, {0.8, 0.1}, {0.2, 0.7}, {0.7, 0.7}, {0.7, 0.5}, {1, 0.75},
                {0.7, 1}, {0.7, 0.8}, {0.1, 0.8}, {0.1, 0.7}, {0.7, 0.1}, {0, 0.1}},
               s, s));
    glyph->setPen(Qt::NoPen);
    glyph->setBrush(GlyphGreen);
    glyph->setPos(x + m, y + lh / 2 - s / 2);
    keep(glyph, KindGlyph);
    closeIcon(x, w, s, m);
}

void TTermDisplayText::drawCells(double x, double y, double w, double lh)
{
    // Each icon code separates two cells: two codes make three cells, matching the three texts
    // that drawTexts spreads over the same widths.
    const int n = icons.size() + 1;
    const double cw = w / n;
    for (int k = 0; k < n; ++k) {
        auto *cell = new QGraphicsRectItem(x + k * cw, y, cw, lh);
        cell->setPen(QPen(CellPen, 0.04 * lh));
        cell->setBrush(Blue);
        keep(cell, KindRect);
    }
    fgColour = QColor(QStringLiteral("white"));
    bgColour = baseColour;
}

// Covers the whole content area, not just this line's row: a blue ground, a framed box inset in it
// and a coloured band at the box's top. The texts are drawn over it afterwards, at their own row.
void TTermDisplayText::drawBox(const QColor &colour)
{
    const double ax = area.x(), ay = area.y(), aw = area.width(), ah = area.height();
    addRect(area, Blue);
    const double w2 = aw - 0.09 * ah;
    const double h2 = 0.9 * ah;
    const double x2 = ax + aw / 2 - w2 / 2;
    const double y2 = ay + ah / 2 - 0.45 * ah;
    auto *box = new QGraphicsRectItem(x2, y2, w2, h2);
    QColor edge = colour;
    edge.setAlpha(100);
    box->setPen(QPen(edge, 0.04 * h2));
    box->setBrush(baseColour);
    keep(box, KindRect);
    const double h3 = lines ? h2 / lines : h2;
    addRect(QRectF(x2 + 0.04 * h3, y2 + 0.04 * h3, w2 - 0.02 * h2, h3), colour);
}

void TTermDisplayText::drawAlert(double lh)
{
    drawBox(QColor(128, 0, 0));
    QFont f(QStringLiteral("Arial"));
    f.setWeight(QFont::Bold);
    f.setPixelSize(std::max(1, int(0.8 * lh)));
    auto *mark = new QGraphicsSimpleTextItem(QStringLiteral("!"));
    mark->setFont(f);
    mark->setBrush(QColor(QStringLiteral("white")));
    const QRectF b = mark->boundingRect();
    mark->setPos(area.x() + area.width() / 2 - b.width() / 2,
                 area.y() + 0.75 * lh - b.height() / 2);
    keep(mark, KindText);
    // The box is the background now; a colour left here would make drawTexts fill the texts' cells
    // over it.
    bgColour = baseColour;
}

void TTermDisplayText::drawCheck(double lh)
{
    drawBox(QColor(0, 128, 0));
    const double a = 0.07 * area.width();
    const double b = 0.8 * lh;
    auto *check = new QGraphicsPolygonItem(
        scaled({{0, 0.5}, {0, 0.6}, {0.5, 1}, {1, 0.3}, {1, 0.2}, {0.9, 0.2}, {0.5, 0.8}, {0.1, 0.5}},
               a, b));
    check->setPen(Qt::NoPen);
    check->setBrush(QColor(QStringLiteral("white")));
    check->setPos(area.x() + area.width() / 2 - a / 2, area.y() + 0.2 * lh);
    keep(check, KindGlyph);
    bgColour = baseColour;
}
