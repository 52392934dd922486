// Draws the program's compiled-in images into the folder given as argument
// (resources/images): window, tool-bar and tree icons, the window icon
// chip.ico and the logo velt.jpg; then writes k516.qrc beside that folder,
// listing every image in it. Run by hand (target k516_draw_images); the
// output is committed.

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTextStream>
#include <QFont>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <cstdio>

namespace {

// The outline drawIcon() paints first. Doc and Panel also replace the label colour, and Panel
// moves the label into its white pane.
enum Shape { Box, Round, Doc, Folder, Disk, Panel };

// One row describes one 32 x 32 icon, built up as outline, then label, then mark.
struct Icon
{
    // Becomes the file name with ".png" added, and so part of the resource path.
    const char *name;
    Shape shape;
    // Written as 0xAARRGGBB and read with its alpha, so the leading ff is needed for an opaque
    // icon.
    QRgb color;
    const char *label;   // short glyph text, may be empty
    // "xx", "tile" and "casc" are accepted too; a string drawMark() does not know draws nothing.
    const char *mark;    // "+", "x", "r", "w", "s" or ""
};

// Names must also differ from those in pictograms: both tables write into the same folder, and the
// later file would replace the earlier one. The row order does not reach k516.qrc, which is sorted
// by name.
const Icon icons[] = {
    {"page", Doc, 0xffffffff, "", "+"},
    {"open", Folder, 0xffe8b84a, "", ""},
    {"save", Disk, 0xff3a6fc4, "", ""},
    {"save_as", Disk, 0xff2f9e6e, "", "w"},
    {"log_del", Panel, 0xff6d7a88, "L", "x"},
    {"log_add", Panel, 0xff6d7a88, "L", "+"},
    {"dev_del", Panel, 0xff3a6fc4, "K", "x"},
    {"dev_add", Panel, 0xff3a6fc4, "K", "+"},
    {"term_del", Panel, 0xff2f9e6e, "R", "x"},
    {"term_add", Panel, 0xff2f9e6e, "R", "+"},
    {"rad_del", Panel, 0xffc46a2f, "T", "x"},
    {"rad_add", Panel, 0xffc46a2f, "T", "+"},
    {"db_read", Box, 0xff2f7fc4, "R", "r"},
    {"db_save", Box, 0xffc43a3a, "W", "w"},
    {"db_serv", Box, 0xff8a4ac4, "S", "s"},
    {"db_task", Box, 0xff5a6a7a, "T", ""},
    {"info", Round, 0xff2f7fc4, "i", ""},
    {"win_closeAct", Box, 0xffb03030, "", "x"},
    {"win_closeAll", Box, 0xff702020, "", "xx"},
    {"win_tile", Box, 0xff4a7a4a, "", "tile"},
    {"win_cascade", Box, 0xff4a6a9a, "", "casc"},
    {"net", Round, 0xff2f9e9e, "N", ""},
    {"arp", Box, 0xff7a8a2f, "ARP", ""},
    {"net_channel", Box, 0xff2f8ec4, "IP", ""},
    {"mux", Box, 0xff9e6e2f, "MX", ""},
    {"phy", Box, 0xff6e2f9e, "PHY", ""},
    {"link", Box, 0xff2f5e9e, "MAC", ""},
    {"radio", Round, 0xffc4502f, "R", ""},
    {"codec", Box, 0xff9e2f6e, "CD", ""},
    {"radio_port", Box, 0xffc4702f, "P", ""},
    {"transmit", Round, 0xff3aa04a, "Rx", ""},
    {"encoder", Box, 0xff4a8a3a, "E", ""},
    {"mic", Round, 0xff8a3a8a, "M", ""},
    {"decoder", Box, 0xff3a5a8a, "D", ""},
    {"decoder_ch", Box, 0xff5a7aaa, "D", "+"},
    {"recorder_ctrl", Round, 0xffa03a3a, "Rg", ""},
    {"recoder", Box, 0xffa03a3a, "Rc", ""},
    {"report", Doc, 0xffdde8f4, "#", ""},
    {"monitor", Box, 0xff2a2a2a, "~", ""},
    {"channel", Round, 0xff2a8a6a, "~", ""},
    {"trace", Box, 0xff6a6a2a, "Tr", ""},
    {"sound", Round, 0xff2a6ac4, "S", ""},
    {"cast", Round, 0xff6a2ac4, "H", ""},
};

// Paints over the finished icon, the small marks in its lower right corner. Each branch sets its
// own pen and brush, because drawIcon() leaves different ones behind depending on the shape.
void drawMark(QPainter &p, const QString &mark)
{
    p.setRenderHint(QPainter::Antialiasing);
    if (mark == QLatin1String("+")) {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0x20, 0xa0, 0x30));
        // The disc spans 19 to 32, so its centre is 25.5; the strokes of the plus reach 4 to each
        // side of it.
        p.drawEllipse(QRectF(19, 19, 13, 13));
        p.setPen(QPen(Qt::white, 2.5));
        p.drawLine(QPointF(25.5, 21.5), QPointF(25.5, 29.5));
        p.drawLine(QPointF(21.5, 25.5), QPointF(29.5, 25.5));
    } else if (mark == QLatin1String("x") || mark == QLatin1String("xx")) {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0xd0, 0x20, 0x20));
        p.drawEllipse(QRectF(19, 19, 13, 13));
        p.setPen(QPen(Qt::white, 2.5));
        p.drawLine(QPointF(22.5, 22.5), QPointF(28.5, 28.5));
        p.drawLine(QPointF(28.5, 22.5), QPointF(22.5, 28.5));
        if (mark == QLatin1String("xx")) {
            p.setPen(QPen(Qt::white, 2));
            // The brush is still the red of the disc, so this small window is filled red inside
            // its white frame.
            p.drawRect(QRectF(6, 6, 10, 8));
        }
    } else if (mark == QLatin1String("r") || mark == QLatin1String("w")) {
        // arrow down (read into the PC) or up (write to the device)
        const bool up = mark == QLatin1String("w");
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0xff, 0xd0, 0x20));
        // Seven points starting at the tip: a head 13 wide and a stem 5 wide. The down arrow is
        // the up arrow mirrored about y = 24, so the tip at 17 becomes 31 and the head's base at
        // 25 becomes 23.
        QPolygonF a;
        if (up)
            a << QPointF(25.5, 17) << QPointF(32, 25) << QPointF(28, 25) << QPointF(28, 31)
              << QPointF(23, 31) << QPointF(23, 25) << QPointF(19, 25);
        else
            a << QPointF(25.5, 31) << QPointF(32, 23) << QPointF(28, 23) << QPointF(28, 17)
              << QPointF(23, 17) << QPointF(23, 23) << QPointF(19, 23);
        p.drawPolygon(a);
    } else if (mark == QLatin1String("s")) {
        p.setPen(QPen(QColor(0xff, 0xd0, 0x20), 3));
        p.setBrush(Qt::NoBrush);
        // The pen of 3 is centred on a circle of 10, which gives a ring 13 across outside, as
        // large as the discs of the other marks.
        p.drawEllipse(QRectF(20, 20, 10, 10));
    } else if (mark == QLatin1String("tile")) {
        p.setPen(QPen(Qt::white, 2));
        p.setBrush(Qt::NoBrush);
        // The right edge at 15 and the next left edge at 17 are each 2 wide, so the strokes meet
        // at x = 16 and look like one divider.
        p.drawRect(QRectF(6, 6, 9, 20));
        p.drawRect(QRectF(17, 6, 9, 20));
    } else if (mark == QLatin1String("casc")) {
        p.setPen(QPen(Qt::white, 2));
        // Alpha 60 of 255 lets the lower panes show through the upper ones; each pane is shifted
        // by 4 right and 5 down.
        p.setBrush(QColor(255, 255, 255, 60));
        p.drawRect(QRectF(5, 5, 14, 11));
        p.drawRect(QRectF(9, 10, 14, 11));
        p.drawRect(QRectF(13, 15, 14, 11));
    }
}

// Draws in layers, so order matters: the label covers the outline, and the mark covers both.
QImage drawIcon(const Icon &ic)
{
    QImage img(32, 32, QImage::Format_ARGB32);
    // QImage does not initialise its pixels, so without the fill the area outside the shape would
    // hold garbage.
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor c = QColor::fromRgba(ic.color);
    // Lightness is the mean of the largest and smallest channel. For 2f7fc4 that is (196 + 47) /
    // 2, about 121, so the text is white; dde8f4 gives about 232 and dark text, which Doc then
    // replaces by its own colour.
    QColor text = c.lightness() > 160 ? QColor(0x20, 0x30, 0x50) : Qt::white;
    p.setPen(QPen(c.darker(160), 1.5));
    p.setBrush(c);
    // The margin of 2 keeps the outer half of the 1.5 wide outline inside the image.
    QRectF body(2, 2, 28, 28);
    switch (ic.shape) {
    case Box:
        p.drawRoundedRect(body, 5, 5);
        break;
    case Round:
        p.drawEllipse(body);
        break;
    case Doc: {
        QPolygonF d;
        // The step from (21, 2) to (27, 8) cuts off the upper right corner of the sheet.
        d << QPointF(6, 2) << QPointF(21, 2) << QPointF(27, 8) << QPointF(27, 30) << QPointF(6, 30);
        p.drawPolygon(d);
        p.setPen(QPen(QColor(0x80, 0x90, 0xa0), 1.5));
        // Four text lines, at y = 12, 16, 20 and 24; a label is drawn over them.
        for (int y = 12; y <= 24; y += 4)
            p.drawLine(QPointF(9, y), QPointF(24, y));
        text = QColor(0x20, 0x40, 0x90);
        break;
    }
    case Folder: {
        // The tab ends at x = 12 and slopes down to the folder's upper edge at y = 11.
        QPainterPath f;
        f.moveTo(2, 8);
        f.lineTo(12, 8);
        f.lineTo(15, 11);
        f.lineTo(30, 11);
        f.lineTo(30, 28);
        f.lineTo(2, 28);
        f.closeSubpath();
        p.drawPath(f);
        break;
    }
    case Disk:
        p.drawRoundedRect(body, 3, 3);
        p.setBrush(Qt::white);
        p.setPen(Qt::NoPen);
        p.drawRect(QRectF(8, 4, 16, 9));
        p.setBrush(c.darker(140));
        p.drawRect(QRectF(9, 18, 14, 10));
        break;
    case Panel:
        p.drawRect(QRectF(2, 4, 28, 24));
        p.setBrush(Qt::white);
        p.setPen(Qt::NoPen);
        p.drawRect(QRectF(4, 9, 12, 17));
        // The label stands on the white pane, where the white chosen above could not be seen.
        text = c.darker(130);
        break;
    }
    const QString label = QString::fromLatin1(ic.label);
    if (!label.isEmpty()) {
        QFont f(QStringLiteral("DejaVu Sans"));
        f.setBold(true);
        // Longer labels get smaller type to fit: "ARP" 10, "MX" 13, "i" 17. Sizes in pixels do not
        // depend on the screen's resolution.
        f.setPixelSize(label.size() >= 3 ? 10 : label.size() == 2 ? 13 : 17);
        p.setFont(f);
        p.setPen(text);
        // For Panel this is the same rectangle as the white pane.
        QRectF area = ic.shape == Panel ? QRectF(4, 9, 12, 17) : QRectF(2, 3, 28, 26);
        p.drawText(area, Qt::AlignCenter, label);
    }
    drawMark(p, QString::fromLatin1(ic.mark));
    return img;
}

// Draws the chip on a 32 x 32 grid and scales it to the wanted size.
QImage drawChip(int size)
{
    QImage img(size, size, QImage::Format_ARGB32);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    // The divisor is a double: a size of 16 gives 0.5, where integer division would give 0.
    p.scale(size / 32.0, size / 32.0);
    p.setPen(QPen(QColor(0xb0, 0xb0, 0xb0), 2));
    for (int i = 0; i < 4; ++i) {
        // Four pins per side, at 9, 13.7, 18.4 and 23.1. They run 1 unit into the body, which is
        // painted later and hides their inner ends.
        const qreal o = 9 + i * 4.7;
        p.drawLine(QPointF(o, 1), QPointF(o, 7));
        p.drawLine(QPointF(o, 25), QPointF(o, 31));
        p.drawLine(QPointF(1, o), QPointF(7, o));
        p.drawLine(QPointF(25, o), QPointF(31, o));
    }
    p.setPen(QPen(QColor(0x10, 0x10, 0x10), 1));
    p.setBrush(QColor(0x30, 0x38, 0x48));
    p.drawRoundedRect(QRectF(6, 6, 20, 20), 2, 2);
    p.setPen(QColor(0x60, 0xd0, 0xff));
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setBold(true);
    f.setPixelSize(8);
    p.setFont(f);
    p.drawText(QRectF(6, 6, 20, 20), Qt::AlignCenter, QStringLiteral("516"));
    return img;
}

QImage drawLogo()
{
    // No alpha channel and a white ground, since the logo is saved as JPEG, which has no
    // transparency.
    QImage img(128, 58, QImage::Format_RGB32);
    img.fill(Qt::white);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x1a, 0x4a, 0x9a));
    QPolygonF wing;
    wing << QPointF(6, 48) << QPointF(26, 8) << QPointF(34, 8) << QPointF(16, 48);
    p.drawPolygon(wing);
    p.setBrush(QColor(0xd0, 0x30, 0x30));
    QPolygonF wing2;
    wing2 << QPointF(18, 48) << QPointF(36, 12) << QPointF(42, 12) << QPointF(26, 48);
    p.drawPolygon(wing2);
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setBold(true);
    f.setPixelSize(26);
    p.setFont(f);
    p.setPen(QColor(0x1a, 0x4a, 0x9a));
    p.drawText(QRectF(44, 6, 82, 32), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("VELT"));
    f.setPixelSize(10);
    f.setBold(false);
    // The painter holds its own copy of the font, so the changed size and weight take effect with
    // this second call.
    p.setFont(f);
    p.setPen(QColor(0x50, 0x50, 0x50));
    p.drawText(QRectF(44, 36, 82, 16), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("K-516A"));
    return img;
}

// ---- Radio display pictograms and panel keys (32 x 32, transparent) ----

QImage blankIcon()
{
    QImage img(32, 32, QImage::Format_ARGB32);
    img.fill(Qt::transparent);
    return img;
}

void drawScan(QPainter &p)
{
    p.setPen(QPen(QColor(0x20, 0x40, 0x90), 3, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    // Qt counts angles in sixteenths of a degree, counterclockwise from three o'clock. The arc
    // runs from 30 to 330 degrees and leaves a gap of 60 on the right, with the arrow head at its
    // upper end.
    p.drawArc(QRectF(5, 5, 22, 22), 30 * 16, 300 * 16);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x20, 0x40, 0x90));
    p.drawPolygon(QPolygonF({QPointF(22, 2), QPointF(30, 10), QPointF(21, 13)}));
}

void drawMonitor(QPainter &p)
{
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x20, 0x20, 0x20));
    p.drawPolygon(QPolygonF({QPointF(4, 12), QPointF(10, 12), QPointF(18, 5), QPointF(18, 27),
                             QPointF(10, 20), QPointF(4, 20)}));
    p.setPen(QPen(QColor(0x20, 0x20, 0x20), 2.5, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    // Both sound waves run from -60 to +60 degrees and so bulge to the right, away from the
    // speaker.
    p.drawArc(QRectF(14, 9, 10, 14), -60 * 16, 120 * 16);
    p.drawArc(QRectF(14, 4, 16, 24), -60 * 16, 120 * 16);
}

void drawDirect(QPainter &p)
{
    p.setPen(QPen(QColor(0x20, 0x20, 0x20), 2.5, Qt::SolidLine, Qt::RoundCap));
    // Ends 3 short of the tips at 2 and 30, so the round caps stay under the arrow heads.
    p.drawLine(QPointF(5, 16), QPointF(27, 16));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x20, 0x20, 0x20));
    p.drawPolygon(QPolygonF({QPointF(2, 16), QPointF(9, 10), QPointF(9, 22)}));
    p.drawPolygon(QPolygonF({QPointF(30, 16), QPointF(23, 10), QPointF(23, 22)}));
}

void drawEmergency(QPainter &p)
{
    p.setPen(QPen(QColor(0x80, 0x00, 0x00), 1.5));
    p.setBrush(QColor(0xe0, 0x20, 0x20));
    p.drawPolygon(QPolygonF({QPointF(16, 3), QPointF(30, 28), QPointF(2, 28)}));
    p.setPen(QPen(Qt::white, 3, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(16, 11), QPointF(16, 19));
    // With a round cap a single point becomes a dot as wide as the pen, here 3.
    p.drawPoint(QPointF(16, 24));
}

void drawList(QPainter &p)
{
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x20, 0x20, 0x20));
    for (int i = 0; i < 3; ++i) {
        // Rows start at 6, 14 and 22; the bar, 3 high and 1 lower, is centred on its dot, which is
        // 5 high.
        const qreal y = 6 + i * 8;
        p.drawEllipse(QRectF(3, y, 5, 5));
        p.drawRect(QRectF(11, y + 1, 18, 3));
    }
}

void drawLock(QPainter &p)
{
    p.setPen(QPen(QColor(0x20, 0x20, 0x20), 3));
    p.setBrush(Qt::NoBrush);
    // The upper half of the ellipse ends at y = 11, where the two straight legs take over. These
    // reach 15, below the body's top edge at 14, and the body painted later covers their ends.
    p.drawArc(QRectF(9, 3, 14, 16), 0, 180 * 16);
    p.drawLine(QPointF(9, 11), QPointF(9, 15));
    p.drawLine(QPointF(23, 11), QPointF(23, 15));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xc0, 0x90, 0x20));
    p.drawRoundedRect(QRectF(5, 14, 22, 15), 2, 2);
    p.setBrush(QColor(0x20, 0x20, 0x20));
    p.drawEllipse(QRectF(14, 18, 4, 4));
    p.drawRect(QRectF(15, 21, 2, 5));
}

void drawBluetooth(QPainter &p)
{
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x00, 0x6e, 0xc8));
    p.drawRoundedRect(QRectF(5, 1, 22, 30), 10, 10);
    p.setPen(QPen(Qt::white, 2.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    // The rune is an open path, which drawPath() would otherwise fill as well.
    p.setBrush(Qt::NoBrush);
    QPainterPath rune(QPointF(10, 10));
    rune.lineTo(22, 21);
    rune.lineTo(16, 27);
    rune.lineTo(16, 5);
    rune.lineTo(22, 11);
    rune.lineTo(10, 22);
    p.drawPath(rune);
}

void drawNotification(QPainter &p)
{
    p.setPen(QPen(QColor(0x80, 0x60, 0x00), 1.5));
    p.setBrush(QColor(0xf0, 0xc0, 0x20));
    QPainterPath bell(QPointF(6, 24));
    // The two curves mirror each other about x = 16: control point (9, 20) answers (23, 20), and
    // (8, 6) answers (24, 6).
    bell.cubicTo(9, 20, 8, 6, 16, 5);
    bell.cubicTo(24, 6, 23, 20, 26, 24);
    bell.closeSubpath();
    p.drawPath(bell);
    p.drawEllipse(QRectF(13, 24, 6, 5));
}

void drawUtil(QPainter &p)
{
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x50, 0x50, 0x60));
    for (int i = 0; i < 8; ++i) {
        // Each tooth starts from the saved transform; without save and restore the shifts and
        // turns would add up. A tooth spans radius 8 to 14, and the disc of radius 11 drawn
        // afterwards covers its inner part.
        p.save();
        p.translate(16, 16);
        p.rotate(i * 45);
        p.drawRect(QRectF(-3, -14, 6, 6));
        p.restore();
    }
    p.drawEllipse(QRectF(5, 5, 22, 22));
    // The hole is painted white, not left transparent.
    p.setBrush(Qt::white);
    p.drawEllipse(QRectF(12, 12, 8, 8));
}

void drawMessage(QPainter &p)
{
    p.setPen(QPen(QColor(0x20, 0x40, 0x90), 1.5));
    p.setBrush(Qt::white);
    p.drawRect(QRectF(3, 7, 26, 18));
    // An open line with no fill, so the flap is just its two edges meeting at (16, 18).
    p.drawPolyline(QPolygonF({QPointF(3, 7), QPointF(16, 18), QPointF(29, 7)}));
}

void drawContacts(QPainter &p)
{
    p.setPen(QPen(QColor(0x40, 0x30, 0x20), 1.5));
    p.setBrush(QColor(0xd8, 0xb0, 0x70));
    p.drawRoundedRect(QRectF(6, 2, 22, 28), 2, 2);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x40, 0x30, 0x20));
    p.drawEllipse(QRectF(13, 8, 8, 8));
    // The upper half of the ellipse closed by a straight line: shoulders from y = 16, where the
    // head ends, to 23.
    p.drawChord(QRectF(10, 16, 14, 14), 0, 180 * 16);
    // Three tabs at y = 7, 14 and 21, sticking out 3 beyond the cover's left edge at 6.
    for (int i = 0; i < 3; ++i)
        p.drawRect(QRectF(3, 7 + i * 7, 5, 2.5));
}

void drawJournal(QPainter &p)
{
    p.setPen(QPen(QColor(0x20, 0x30, 0x50), 1.5));
    p.setBrush(QColor(0x40, 0x70, 0xb0));
    p.drawRect(QRectF(5, 3, 22, 26));
    p.setBrush(Qt::white);
    // Starts 4 right of the cover's edge, which leaves a blue spine.
    p.drawRect(QRectF(9, 3, 18, 26));
    p.setPen(QPen(QColor(0x80, 0x90, 0xa0), 1.5));
    // Gives three lines, at 9, 14 and 19; the next would be 24, past the limit.
    for (int y = 9; y <= 23; y += 5)
        p.drawLine(QPointF(12, y), QPointF(24, y));
}

struct Pictogram
{
    const char *name;
    // Gets a new painter on a transparent image with antialiasing already on, so it must set the
    // pen and brush it needs.
    void (*draw)(QPainter &);
};

const Pictogram pictograms[] = {
    {"indScan", drawScan},
    {"indMonitor", drawMonitor},
    {"indDirect", drawDirect},
    {"indEmergency", drawEmergency},
    {"indList", drawList},
    {"indLock", drawLock},
    {"bluetooth", drawBluetooth},
    {"notification", drawNotification},
    {"util", drawUtil},
    {"message", drawMessage},
    {"contact_list", drawContacts},
    {"journal", drawJournal},
};

// Returns the number of files that could not be written; a failure does not stop the remaining
// ones.
int drawPictograms(const QDir &out)
{
    int failed = 0;
    for (const Pictogram &pg : pictograms) {
        QImage img = blankIcon();
        {
            // The block ends the painter before the image is saved.
            QPainter p(&img);
            p.setRenderHint(QPainter::Antialiasing);
            pg.draw(p);
        }
        const QString path = out.filePath(QString::fromLatin1(pg.name) + QStringLiteral(".png"));
        if (!img.save(path, "PNG")) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
            ++failed;
        }
    }
    return failed;
}

} // namespace

// The images must be written before the folder is listed for k516.qrc. Returns 2 without an
// argument, 1 if the folder, the list or an image failed, else 0.
int main(int argc, char *argv[])
{
    // Needed before text can be drawn with QFont. It also removes Qt's own options from argc and
    // argv, so the count is checked afterwards.
    QApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: k516_draw_images <output folder>\n");
        return 2;
    }
    QDir out(QString::fromLocal8Bit(argv[1]));
    if (!out.exists() && !QDir().mkpath(out.path())) {
        std::fprintf(stderr, "cannot create %s\n", argv[1]);
        return 1;
    }
    int failed = 0;
    for (const Icon &ic : icons) {
        const QString path = out.filePath(QString::fromLatin1(ic.name) + QStringLiteral(".png"));
        if (!drawIcon(ic).save(path, "PNG")) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
            ++failed;
        }
    }
    failed += drawPictograms(out);
    // ICO and JPG depend on Qt's image format plugins; if one is absent, save() returns false and
    // the exit code becomes 1.
    if (!drawChip(32).save(out.filePath(QStringLiteral("chip.ico")), "ICO"))
        ++failed;
    if (!drawLogo().save(out.filePath(QStringLiteral("velt.jpg")), "JPG", 95))
        ++failed;

    QDir parent(out);
    // For resources/images the list is written to resources/k516.qrc.
    parent.cdUp();
    QFile qrc(parent.filePath(QStringLiteral("k516.qrc")));
    if (!qrc.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text)) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(qrc.fileName()));
        return 1;
    }
    QTextStream qs(&qrc);
    qs << "<!DOCTYPE RCC><RCC version=\"1.0\">\n<qresource prefix=\"/\">\n";
    // Lists what the folder holds, not the tables, so a picture put there by other means is
    // included too. Sorting by name keeps the output the same from run to run.
    const QStringList files = out.entryList({QStringLiteral("*.png"), QStringLiteral("*.ico"), QStringLiteral("*.jpg")},
                                            QDir::Files, QDir::Name);
    // Paths are relative to k516.qrc, such as images/db_serv.png, which the program then opens as
    // ":/images/db_serv.png".
    for (const QString &f : files)
        qs << "    <file>" << out.dirName() << '/' << f << "</file>\n";
    qs << "</qresource>\n</RCC>\n";
    return failed ? 1 : 0;
}
