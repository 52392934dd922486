/*
 * Drives the terminal display with lines of text, escape sequences, icon codes and indicator
 * values, then inspects the graphics items that result. A line's items are read back through
 * drawn() and sorted by kind with the helpers below, while the indicator strip is tested both
 * inside a display and alone. Lines keep their position, alignment and size from one setLine to
 * the next, so the order of calls within a test matters. The later tests cover what the scene
 * shows as a whole: the volume overlay, switching off, the limit on lines, and destruction.
 */
#include <QtTest>

#include <QGraphicsPixmapItem>
#include <QGraphicsPolygonItem>
#include <QGraphicsRectItem>
#include <QGraphicsSimpleTextItem>

#include "terminal/panels/TIndPanel.h"
#include "terminal/panels/TTermDisplay.h"
#include "terminal/panels/TTermDisplayText.h"

// Stands outside the unnamed namespace because Q_INIT_RESOURCE cannot be used inside one. It runs
// before the first test, so the icon pictures can be loaded.
static void initResources() { Q_INIT_RESOURCE(k516); }

namespace {

// Starts each escape sequence. The bracket is not a hex digit, so it ends the \x1b escape.
const QString E = QStringLiteral("\x1b[");
// Closes a text: without it nothing is drawn, as the "no end" row shows.
const QChar End(0);
const QColor Base(230, 230, 230);

// A 280 x 120 display with five lines, switched on.
struct Display
{
    TTermDisplay d;
    Display(int lines = 5, double w = 280, double h = 120)
    {
        // The display is left on but still empty. Its strip and lines enter the scene with the
        // first accepted text or indicator.
        d.setSize(w, h);
        d.setLines(quint16(lines), 16, Base);
        d.setActive(true);
    }
};

// The kind is stored in each item's data slot 0. The order of drawn() is kept, so tests can pick
// items by index.
QList<QGraphicsItem *> ofKind(const TTermDisplayText &line, int kind)
{
    QList<QGraphicsItem *> out;
    for (QGraphicsItem *item : line.drawn())
        if (item->data(0).toInt() == kind)
            out.append(item);
    return out;
}

QStringList textsOf(const TTermDisplayText &line)
{
    QStringList out;
    for (QGraphicsItem *item : ofKind(line, TTermDisplayText::KindText))
        out.append(static_cast<QGraphicsSimpleTextItem *>(item)->text());
    return out;
}

// Null for no text as well as for several, so a following QVERIFY also proves that there is
// exactly one.
QGraphicsSimpleTextItem *onlyText(const TTermDisplayText &line)
{
    const auto t = ofKind(line, TTermDisplayText::KindText);
    return t.size() == 1 ? static_cast<QGraphicsSimpleTextItem *>(t.first()) : nullptr;
}

// An item that is none of these three types, such as a pixmap, gives an invalid colour.
QColor fillOf(QGraphicsItem *item)
{
    if (auto *r = qgraphicsitem_cast<QGraphicsRectItem *>(item))
        return r->brush().color();
    if (auto *p = qgraphicsitem_cast<QGraphicsPolygonItem *>(item))
        return p->brush().color();
    if (auto *t = qgraphicsitem_cast<QGraphicsSimpleTextItem *>(item))
        return t->brush().color();
    return QColor();
}

// The text with U+0000 at its end.
QString ended(const QString &s) { return s + End; }

} // namespace

class TestDisplay : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { initResources(); }

    void geometry();
    void textLine_data();
    void textLine();
    void position();
    void cells();
    void alertBox();
    void checkAndPictures();
    void reverse();
    void colours_data();
    void colours();
    void splitAndParams_data();
    void splitAndParams();

    void stripOrder();
    void stripValues_data();
    void stripValues();
    void stripRssi();
    void stripPower();
    void stripClear();

    void volume();
    void setLineIgnored();
    void activeAlone();
    void offHidesAll();
    void sixLines();
    void lifetime();
};

void TestDisplay::geometry()
{
    Display x;
    QCOMPARE(x.d.size(), QSize(280, 120));
    QCOMPARE(x.d.screenRect().rect(), QRectF(2, 2, 278, 118));
    QCOMPARE(x.d.contentArea(), QRectF(3, 3, 275, 115));
    // 19.55 is 0.17 of the content height of 115. It is also the width of one indicator slot in
    // the strip tests.
    QCOMPARE(x.d.indicators().height(), 19.55);
    QCOMPARE(x.d.screenRect().brush().color(), QColor(240, 240, 240));
    // Rows of 23: the text of row 2 sits in 3 + (2 * 115 - 1) / 5 .. + 23.
    x.d.setLine(2, ended(E + QStringLiteral("0;30mX")));
    QGraphicsSimpleTextItem *t = onlyText(x.d.textLine(2));
    QVERIFY(t);
    // For row 2 this is 3 + 229 / 5 = 48.8, so the middle of the text must lie at 60.3.
    const double rowTop = 3 + (2 * 115 - 1) / 5.0;
    QCOMPARE(t->y() + t->boundingRect().height() / 2, rowTop + 11.5);
}

void TestDisplay::textLine_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("texts");
    QTest::addColumn<QColor>("colour");
    QTest::addColumn<int>("weight");
    QTest::addColumn<int>("points");

    // The expected size for texts without an S sequence is the application's default, which
    // differs between systems.
    const int deflt = QFont().pointSize();
    // In "0;34m" the second parameter picks the colour and the first the weight, 1 being bold.
    // "1S" selects 16 points, "2S" 18 and "7S" 14.
    QTest::newRow("colour and size") << ended(E + "0;34m" + E + "1S" + "Hello") << QStringList{"Hello"}
                                     << QColor("blue") << int(QFont::Normal) << 16;
    // A colour needs two parameters. Here only the introducer disappears and the rest is drawn as
    // plain text.
    QTest::newRow("lone colour") << ended(E + "31mHi") << QStringList{"31mHi"} << QColor("black")
                                 << int(QFont::Normal) << deflt;
    // Text standing before a sequence is dropped: only "CD" remains.
    QTest::newRow("text before a sequence") << ended("AB" + E + "1S" + "CD") << QStringList{"CD"}
                                            << QColor("black") << int(QFont::Normal) << 16;
    QTest::newRow("no end") << E + "0;34mHello" << QStringList{} << QColor() << 0 << 0;
    // With the first parameter empty, the 31 is not applied and the text stays black.
    QTest::newRow("empty first parameter") << ended(E + ";31mHi") << QStringList{"Hi"}
                                           << QColor("black") << int(QFont::Normal) << deflt;
    QTest::newRow("bold red 18") << ended(E + "2S" + E + "1;31mAb") << QStringList{"Ab"}
                                 << QColor("red") << int(QFont::Bold) << 18;
    QTest::newRow("other size") << ended(E + "7S" + E + "0;32mAb") << QStringList{"Ab"}
                                << QColor(0, 128, 0) << int(QFont::Normal) << 14;
    // A text of spaces alone keeps one of them, whereas spaces after other characters are all
    // removed.
    QTest::newRow("two spaces") << ended("  ") << QStringList{" "} << QColor("black")
                                << int(QFont::Normal) << deflt;
    QTest::newRow("trailing spaces") << ended("ab   ") << QStringList{"ab"} << QColor("black")
                                     << int(QFont::Normal) << deflt;
    QTest::newRow("markup drawn literally") << ended("<b>x</b>") << QStringList{"<b>x</b>"}
                                            << QColor("black") << int(QFont::Normal) << deflt;
    QTest::newRow("empty") << QString() << QStringList{} << QColor() << 0 << 0;
    QTest::newRow("sequence at the end") << E << QStringList{} << QColor() << 0 << 0;
}

void TestDisplay::textLine()
{
    QFETCH(QString, text);
    QFETCH(QStringList, texts);
    QFETCH(QColor, colour);
    QFETCH(int, weight);
    QFETCH(int, points);

    Display x;
    x.d.setLine(1, text);
    const TTermDisplayText &line = x.d.textLine(1);
    QCOMPARE(textsOf(line), texts);
    QCOMPARE(ofKind(line, TTermDisplayText::KindRect).size(), 0);
    // Rows that expect no text leave here, so their colour, weight and size columns are only
    // placeholders.
    if (texts.isEmpty()) {
        QVERIFY(line.drawn().isEmpty());
        return;
    }
    QGraphicsSimpleTextItem *t = onlyText(line);
    QVERIFY(t);
    QCOMPARE(t->brush().color(), colour);
    QCOMPARE(t->font().weight(), weight);
    QCOMPARE(t->font().pointSize(), points);
    QCOMPARE(t->font().family(), QStringLiteral("Arial"));
    // The left margin is 2 % of the width: 3 + 5.5 = 8.5.
    QCOMPARE(t->x(), 3 + 0.02 * 275);
    QVERIFY(t->parentItem() == &line);
    // With this flag the text keeps its size when the view is scaled.
    QVERIFY(t->flags() & QGraphicsItem::ItemIgnoresTransformations);
}

void TestDisplay::position()
{
    Display x;
    const TTermDisplayText &line = x.d.textLine(1);
    // A position without text draws nothing by itself but stays with the line, so the next setLine
    // starts at row 2, column 5.
    x.d.setLine(1, E + "2;5H");
    QCOMPARE(line.currentRow(), quint16(2));
    QCOMPARE(line.currentColumn(), quint16(5));
    x.d.setLine(1, ended("Hi"));
    QGraphicsSimpleTextItem *t = onlyText(line);
    QVERIFY(t);
    // One column is 275 / 16 = 17.1875 wide. Column 5 therefore starts at 88.9375 and leaves
    // 189.0625 for the text, whose margins are taken from that remaining width.
    const double cx = 3 + 5 * 275 / 16.0;
    const double w = 275 - 5 * 275 / 16.0;
    QCOMPARE(t->x(), cx + 0.02 * w);
    // Row 2 spans 49 to 72. The lower bound allows 2 more because the text box may begin slightly
    // above its row.
    QVERIFY(t->y() > 3 + 2 * 23 - 2 && t->y() < 3 + 3 * 23);

    // Alignment and the size carry over; right and centred.
    x.d.setLine(1, ended(E + "1F" + E + "0;30mR"));
    t = onlyText(line);
    QCOMPARE(t->x() + t->boundingRect().width(), cx + 0.98 * w);
    x.d.setLine(1, ended(E + "2F" + E + "0;30mC"));
    t = onlyText(line);
    QCOMPARE(t->x() + t->boundingRect().width() / 2, cx + w / 2);

    // Row 0 belongs to the strip, row 5 lies past the last of rows 0 to 4, and column 16 past the
    // last of columns 0 to 15. Each of these positions hides the text that follows.
    const QString hidden[] = {E + "0;5H", E + "5;1H", E + "2;16H"};
    for (const QString &h : hidden) {
        x.d.setLine(1, h);
        x.d.setLine(1, ended("Hi"));
        // mid(2) cuts off the escape introducer so that the failure message stays printable.
        QVERIFY2(line.drawn().isEmpty(), qPrintable(h.mid(2)));
    }
    // Line 0 shares row 0 with the strip: nothing until it is moved.
    x.d.setLine(0, ended("Hi"));
    QVERIFY(x.d.textLine(0).drawn().isEmpty());
}

void TestDisplay::cells()
{
    Display x;
    // U+EFCD splits the line into cells of equal width. Two cells get 137.5 each, with the border
    // between them at 140.5.
    x.d.setLine(3, ended(QStringLiteral("Menu") + QChar(0xEFCD) + QStringLiteral("Back")));
    const TTermDisplayText &line = x.d.textLine(3);
    const auto rects = ofKind(line, TTermDisplayText::KindRect);
    QCOMPARE(rects.size(), 2);
    for (QGraphicsItem *r : rects) {
        QCOMPARE(fillOf(r), QColor(0, 0, 255));
        QCOMPARE(static_cast<QGraphicsRectItem *>(r)->rect().width(), 275 / 2.0);
        QCOMPARE(static_cast<QGraphicsRectItem *>(r)->pen().color(), QColor(160, 160, 164));
    }
    QCOMPARE(textsOf(line), (QStringList{"Menu", "Back"}));
    const auto texts = ofKind(line, TTermDisplayText::KindText);
    QCOMPARE(fillOf(texts.at(0)), QColor("white"));
    QCOMPARE(fillOf(texts.at(1)), QColor("white"));
    QVERIFY(texts.at(0)->x() < 3 + 275 / 2.0);
    QVERIFY(texts.at(1)->x() > 3 + 275 / 2.0);
}

void TestDisplay::alertBox()
{
    Display x;
    // U+EFD0 at the start turns the line into a box over the whole content area, although its text
    // still sits in row 2.
    x.d.setLine(2, ended(QChar(0xEFD0) + QStringLiteral("Ошибка")));
    const TTermDisplayText &line = x.d.textLine(2);
    const auto rects = ofKind(line, TTermDisplayText::KindRect);
    QCOMPARE(rects.size(), 3);
    // The rectangles are checked in the order of drawn(): the full area, the inner field in the
    // base colour, then the coloured part.
    QCOMPARE(static_cast<QGraphicsRectItem *>(rects.at(0))->rect(), QRectF(3, 3, 275, 115));
    QCOMPARE(fillOf(rects.at(0)), QColor(0, 0, 255));
    QCOMPARE(fillOf(rects.at(1)), Base);
    // The inner field is narrower by 0.09 of the content height: 275 - 10.35 = 264.65.
    QCOMPARE(static_cast<QGraphicsRectItem *>(rects.at(1))->rect().width(), 275 - 0.09 * 115);
    QCOMPARE(fillOf(rects.at(2)), QColor(128, 0, 0));
    QCOMPARE(textsOf(line), (QStringList{"!", QStringLiteral("Ошибка")}));
    const auto texts = ofKind(line, TTermDisplayText::KindText);
    QCOMPARE(fillOf(texts.at(0)), QColor("white"));
    QVERIFY(texts.at(1)->y() > 3 + 2 * 23 - 2 && texts.at(1)->y() < 3 + 3 * 23);
}

void TestDisplay::checkAndPictures()
{
    Display x;
    const TTermDisplayText &line = x.d.textLine(1);
    // U+EFFE draws at least the same three rectangles, but the third is green and a white polygon
    // is added.
    x.d.setLine(1, ended(QChar(0xEFFE) + QStringLiteral("ok")));
    auto glyphs = ofKind(line, TTermDisplayText::KindGlyph);
    QCOMPARE(glyphs.size(), 1);
    QCOMPARE(fillOf(glyphs.first()), QColor("white"));
    QCOMPARE(fillOf(ofKind(line, TTermDisplayText::KindRect).at(2)), QColor(0, 128, 0));

    x.d.setLine(1, ended(QChar(0xEFED) + QStringLiteral("x")));
    glyphs = ofKind(line, TTermDisplayText::KindGlyph);
    QCOMPARE(glyphs.size(), 1);
    QCOMPARE(fillOf(glyphs.first()), QColor(0, 174, 0));
    // Icons take 0.8 of the row height, here 18.4. The pictures below follow the same rule.
    QCOMPARE(glyphs.first()->boundingRect().height(), 0.8 * 23);

    const quint16 pictures[] = {0xEFCA, 0xEFE6, 0xEFEC, 0xEFF5, 0xEFFD, 0xEFFF};
    for (quint16 code : pictures) {
        x.d.setLine(1, ended(QChar(code) + QStringLiteral("txt")));
        const auto pix = ofKind(line, TTermDisplayText::KindPicture);
        QCOMPARE(pix.size(), 1);
        auto *p = static_cast<QGraphicsPixmapItem *>(pix.first());
        // A pixmap that could not be loaded is null, and the message names the icon code in hex.
        QVERIFY2(!p->pixmap().isNull(), qPrintable(QString::number(code, 16)));
        QCOMPARE(p->sceneBoundingRect().height(), 0.8 * 23);
        // The text follows the picture.
        QVERIFY(ofKind(line, TTermDisplayText::KindText).first()->x() > p->sceneBoundingRect().right());
    }
    x.d.setLine(1, ended(QChar(0xE001) + QStringLiteral("txt")));
    QCOMPARE(line.drawn().size(), 1); // unknown icon: the text only
}

void TestDisplay::reverse()
{
    Display x;
    const TTermDisplayText &line = x.d.textLine(1);
    // 07 as the second parameter means reverse: white text on a blue rectangle.
    x.d.setLine(1, ended(E + "0;07mAB"));
    const auto rects = ofKind(line, TTermDisplayText::KindRect);
    QCOMPARE(rects.size(), 1);
    QCOMPARE(fillOf(rects.first()), QColor("blue"));
    QCOMPARE(fillOf(onlyText(line)), QColor("white"));

    // 41 in first place gives no background and 49 in second place sets none. The reverse from the
    // previous call is gone as well.
    x.d.setLine(1, ended(E + "41;49mAB"));
    QCOMPARE(ofKind(line, TTermDisplayText::KindRect).size(), 0);
    x.d.setLine(1, ended(E + "0;41mA" + QChar(0xEFCD) + "B"));
    // Cells replace the background.
    QCOMPARE(ofKind(line, TTermDisplayText::KindRect).size(), 2);
    x.d.setLine(1, ended(E + "1;41mA"));
    QCOMPARE(fillOf(ofKind(line, TTermDisplayText::KindRect).first()), QColor("red"));
}

void TestDisplay::colours_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QColor>("fg");
    QTest::addColumn<QColor>("bg");   // invalid: no background drawn

    // The eight colours of the codes, as the toolkit names them (SVG keywords).
    const QColor named[8] = {{0, 0, 0},     {255, 0, 0},   {0, 128, 0},   {255, 255, 0},
                             {0, 0, 255},   {255, 0, 255}, {0, 255, 255}, {255, 255, 255}};
    // Codes 30 to 37 and 40 to 47 go through the same eight colours: i = 4 makes 34 blue text and
    // 44 a blue background. With a background code the text stays black.
    for (int i = 0; i < 8; ++i) {
        QTest::addRow("foreground %d", 30 + i) << ended(E + QStringLiteral("0;%1mAB").arg(30 + i)) << named[i]
                                               << QColor();
        QTest::addRow("background %d", 40 + i) << ended(E + QStringLiteral("0;%1mAB").arg(40 + i))
                                               << QColor(0, 0, 0) << named[i];
    }
    // Reverse wins over a later background code: the rectangle stays blue and does not become
    // cyan.
    QTest::newRow("1;46m in reverse") << ended(E + "0;07m" + E + "1;46mAB") << QColor(255, 255, 255)
                                      << QColor(0, 0, 255);
}

void TestDisplay::colours()
{
    QFETCH(QString, text);
    QFETCH(QColor, fg);
    QFETCH(QColor, bg);
    Display x;
    x.d.setLine(1, text);
    const TTermDisplayText &line = x.d.textLine(1);
    QGraphicsSimpleTextItem *t = onlyText(line);
    QVERIFY(t);
    QCOMPARE(t->text(), QStringLiteral("AB"));
    QCOMPARE(fillOf(t), fg);
    const auto rects = ofKind(line, TTermDisplayText::KindRect);
    // A row without a background expects no rectangle at all, not a transparent one.
    QCOMPARE(rects.size(), bg.isValid() ? 1 : 0);
    if (bg.isValid())
        QCOMPARE(fillOf(rects.first()), bg);
}

void TestDisplay::splitAndParams_data()
{
    // The text that follows the introducer. The length counts the characters belonging to the
    // sequence, final letter included: "0;37mHi" gives 5.
    QTest::addColumn<QString>("rest");
    QTest::addColumn<int>("length");
    QTest::newRow("U") << "Uabc" << 1;
    QTest::newRow("V") << "V" << 1;
    QTest::newRow("1S") << "1SHello" << 2;
    QTest::newRow("2W") << "2Wx" << 2;
    QTest::newRow("colour") << "0;37mHi" << 5;
    QTest::newRow("M") << "0;377Mx" << 6;
    QTest::newRow("second semicolon") << "1;2;34mX" << 7;
    // Without a semicolon the m does not end the sequence, so the whole of "1mHi" is counted.
    QTest::newRow("single parameter") << "1mHi" << 4;
    QTest::newRow("position") << "2;5H" << 4;
    QTest::newRow("empty") << "" << 0;
}

void TestDisplay::splitAndParams()
{
    QFETCH(QString, rest);
    QFETCH(int, length);
    QCOMPARE(int(TTermDisplayText::seqLength(rest)), length);

    // takeParam returns the number before the next semicolon and removes both from the string.
    // "12" is taken first, then "x", which is not a number and gives 0.
    QString p = QStringLiteral("12;x;;70000");
    QCOMPARE(TTermDisplayText::takeParam(p), quint16(12));
    QCOMPARE(TTermDisplayText::takeParam(p), quint16(0));
    QCOMPARE(p, QStringLiteral(";70000"));
    // A semicolon in first place does not separate: ";70000" is consumed whole, gives 0 and leaves
    // nothing behind.
    QCOMPARE(TTermDisplayText::takeParam(p), quint16(0));
    QVERIFY(p.isEmpty());
    p = QStringLiteral("65535");
    QCOMPARE(TTermDisplayText::takeParam(p), quint16(65535));
}

void TestDisplay::stripOrder()
{
    Display x;
    const TIndPanel &s = x.d.indicators();
    const double slot = 19.55;
    x.d.setIndDirect(1);
    x.d.setIndScan(1);
    x.d.setIndMonitor(1);
    // shownItems holds non-const pointers while the accessors return const references, hence the
    // casts.
    QCOMPARE(s.shownItems(), (QList<QGraphicsItem *>{const_cast<TIndIcon *>(&s.directIcon()),
                                                     const_cast<TIndIcon *>(&s.scanIcon()),
                                                     const_cast<TIndIcon *>(&s.monitorIcon())}));
    // The background grows with the icons: three slots make 58.65, and the third icon starts at 3
    // + 39.1 = 42.1.
    QCOMPARE(s.background().rect().width(), 3 * slot);
    QCOMPARE(s.monitorIcon().x(), 3 + 2 * slot);
    QCOMPARE(s.directIcon().sceneBoundingRect().height(), slot);

    // Hiding an icon in the middle closes the gap. Monitor moves from the third slot to the
    // second, and the hidden icon leaves the scene.
    x.d.setIndScan(0);
    QCOMPARE(s.shownItems().size(), 2);
    QCOMPARE(s.monitorIcon().x(), 3 + slot);
    QCOMPARE(s.background().rect().width(), 2 * slot);
    QVERIFY(!s.scanIcon().scene());

    x.d.setIndMonitor(1); // already shown
    QCOMPARE(s.shownItems().size(), 2);
    QCOMPARE(s.background().rect().width(), 2 * slot);
}

void TestDisplay::stripValues_data()
{
    QTest::addColumn<QString>("op");
    QTest::addColumn<QList<int>>("shownFor"); // values 0..3: shown afterwards?
    // The index in the list is the value passed. Scan and bluetooth appear for 1 and 2, the others
    // for 1 only.
    QTest::newRow("scan") << "scan" << QList<int>{0, 1, 1, 0};
    QTest::newRow("bluetooth") << "bluetooth" << QList<int>{0, 1, 1, 0};
    QTest::newRow("direct") << "direct" << QList<int>{0, 1, 0, 0};
    QTest::newRow("monitor") << "monitor" << QList<int>{0, 1, 0, 0};
    QTest::newRow("emergency") << "emergency" << QList<int>{0, 1, 0, 0};
    QTest::newRow("list") << "list" << QList<int>{0, 1, 0, 0};
    QTest::newRow("lock") << "lock" << QList<int>{0, 1, 0, 0};
}

// Each value from hidden; then 3 on a shown indicator keeps it.
void TestDisplay::stripValues()
{
    QFETCH(QString, op);
    QFETCH(QList<int>, shownFor);
    // The op column must match one of these keys: value() gives a null member pointer for an
    // unknown name, which must not be called.
    const QHash<QString, void (TIndPanel::*)(int)> ops = {
        {"scan", &TIndPanel::setScan},           {"bluetooth", &TIndPanel::setBluetooth},
        {"direct", &TIndPanel::setDirect},       {"monitor", &TIndPanel::setMonitor},
        {"emergency", &TIndPanel::setEmergency}, {"list", &TIndPanel::setList},
        {"lock", &TIndPanel::setLock}};
    TIndPanel strip;
    strip.init(QRectF(3, 3, 275, 19.55), QColor(255, 255, 204));
    for (int v = 0; v < 4; ++v) {
        (strip.*ops.value(op))(0);
        (strip.*ops.value(op))(v);
        QCOMPARE(strip.shownItems().size(), shownFor.at(v));
    }
    (strip.*ops.value(op))(1);
    (strip.*ops.value(op))(3);
    (strip.*ops.value(op))(255);
    QCOMPARE(strip.shownItems().size(), 1);
}

void TestDisplay::stripRssi()
{
    Display x;
    const TIndPanel &s = x.d.indicators();
    const TIndRssi &r = s.rssiBars();
    const auto litBars = [&r] {
        int n = 0;
        for (int k = 0; k < TIndRssi::Bars; ++k)
            n += r.lit(k);
        return n;
    };
    // The values tried here fit "value minus 2, kept between 0 and 4": 3 lights one bar, 6 lights
    // four, 2 lights none and 255 still lights four.
    x.d.setIndRssi(3);
    QCOMPARE(s.shownItems().size(), 1);
    QCOMPARE(litBars(), 1);
    x.d.setIndRssi(6);
    QCOMPARE(litBars(), 4);
    x.d.setIndRssi(2);
    QCOMPARE(litBars(), 0);
    // No lit bar is not the same as hidden: the indicator keeps its slot until the value is 0.
    QCOMPARE(s.shownItems().size(), 1);
    x.d.setIndRssi(255);
    QCOMPARE(litBars(), 4);
    // Fully lit: the last bar rises to 0.1 of the slot.
    QCOMPARE(r.mapRectToScene(r.childrenBoundingRect()).top(), 3 + 0.1 * 19.55);
    QCOMPARE(r.mapRectToScene(r.childrenBoundingRect()).center().x(), 3 + 19.55 / 2);
    x.d.setIndRssi(0);
    QVERIFY(s.shownItems().isEmpty());
}

void TestDisplay::stripPower()
{
    Display x;
    const TIndPanel &s = x.d.indicators();
    x.d.setIndScan(1);
    x.d.setIndPwr(1);
    QCOMPARE(s.pwrLetter().text(), QStringLiteral("L"));
    const double centre = s.pwrLetter().sceneBoundingRect().center().x();
    // Power comes after scan and so takes the second slot, whose middle is one and a half slots
    // from the left edge at 3.
    QCOMPARE(centre, 3 + 1.5 * 19.55);
    x.d.setIndPwr(2);
    QCOMPARE(s.pwrLetter().text(), QStringLiteral("H"));
    // The letters may differ in width, so it is the centre that must not move.
    QCOMPARE(s.pwrLetter().sceneBoundingRect().center().x(), centre);
    QCOMPARE(s.shownItems().size(), 2);
    // 7 changes nothing in either state: a shown letter stays as it was, and a hidden one stays
    // hidden.
    x.d.setIndPwr(7);
    QCOMPARE(s.pwrLetter().text(), QStringLiteral("H"));
    x.d.setIndPwr(0);
    QCOMPARE(s.pwrLetter().text(), QString());
    QCOMPARE(s.shownItems().size(), 1);
    x.d.setIndPwr(7);
    QCOMPARE(s.shownItems().size(), 1);
}

void TestDisplay::stripClear()
{
    TIndPanel strip;
    strip.init(QRectF(3, 3, 275, 19.55), QColor(255, 255, 204));
    // All nine setters have the same signature, so one loop can switch everything on.
    for (auto op : {&TIndPanel::setScan, &TIndPanel::setDirect, &TIndPanel::setRssi,
                    &TIndPanel::setPwr, &TIndPanel::setBluetooth, &TIndPanel::setMonitor,
                    &TIndPanel::setEmergency, &TIndPanel::setList, &TIndPanel::setLock})
        (strip.*op)(1);
    QCOMPARE(strip.shownItems().size(), 9);
    QCOMPARE(strip.background().rect().width(), 9 * 19.55);
    strip.clear();
    // clear removes scan, direct, signal, power and bluetooth but keeps these four. They close up
    // to the left, so monitor lands in the first slot at x = 3.
    QCOMPARE(strip.shownItems(), (QList<QGraphicsItem *>{const_cast<TIndIcon *>(&strip.monitorIcon()),
                                                         const_cast<TIndIcon *>(&strip.emergencyIcon()),
                                                         const_cast<TIndIcon *>(&strip.listIcon()),
                                                         const_cast<TIndIcon *>(&strip.lockIcon())}));
    QCOMPARE(strip.background().rect().width(), 4 * 19.55);
    QCOMPARE(strip.monitorIcon().x(), 3.0);
}

void TestDisplay::volume()
{
    Display x;
    x.d.setLine(1, ended("Hi"));
    // Found by object name among the children of the display, so the test depends on that name.
    auto *timer = x.d.findChild<QTimer *>(QStringLiteral("clrTimer"));
    QVERIFY(timer);
    QCOMPARE(x.d.shownGroups().size(), 6); // strip and five lines

    x.d.setVolume(40);
    // While the overlay is up, it replaces the strip and all lines in the scene.
    QCOMPARE(x.d.shownGroups(), (QList<QGraphicsItem *>{const_cast<TTermDisplayVolume *>(&x.d.volume())}));
    QCOMPARE(x.d.volume().levelBar().value(), 40);
    QVERIFY(x.d.volume().scene() == &x.d.displayScene());
    QCOMPARE(x.d.volume().titleCaption().text(), QStringLiteral("Громкость"));
    QVERIFY(timer->isActive());
    QVERIFY(timer->isSingleShot());
    QCOMPARE(timer->interval(), 1000);

    x.d.setVolume(120); // outside the range: bar kept
    QCOMPARE(x.d.volume().levelBar().value(), 40);
    QVERIFY(timer->remainingTime() > 900);

    // Emitting the signal directly saves waiting a full second. It does not stop a single-shot
    // timer by itself, so the isActive check below shows that the handler stops it.
    QVERIFY(QMetaObject::invokeMethod(timer, "timeout", Qt::DirectConnection));
    QCOMPARE(x.d.shownGroups().size(), 6);
    QVERIFY(!x.d.volume().scene());
    QVERIFY(!timer->isActive());

    x.d.setVolume(10);
    x.d.setLine(2, ended("Next")); // a text ends the overlay
    QCOMPARE(x.d.shownGroups().size(), 6);
    QVERIFY(!timer->isActive());
    x.d.setVolume(10);
    x.d.ClrVolume();
    QCOMPARE(x.d.shownGroups().size(), 6);
    x.d.setVolume(10);
    x.d.setIndScan(1); // so does an indicator
    QVERIFY(!x.d.volume().scene());
}

void TestDisplay::setLineIgnored()
{
    // Built by hand because the Display helper would already switch it on.
    TTermDisplay d;
    d.setSize(280, 120);
    d.setLines(5, 16, Base);
    d.setLine(1, ended("Hi"));
    d.setIndScan(1);
    d.setVolume(50);
    // Calls made while the display is off are dropped, not stored for later: the line has no
    // items, and setActive below does not bring them back.
    QVERIFY(d.shownGroups().isEmpty());
    QVERIFY(d.textLine(1).drawn().isEmpty());
    QCOMPARE(d.screenRect().brush().color(), QColor(128, 128, 128));
    d.setActive(true);
    // Valid indexes are 0 to 4. A line out of range is ignored completely and does not bring up
    // the strip and lines either.
    d.setLine(5, ended("Hi"));
    QVERIFY(d.shownGroups().isEmpty());
}

void TestDisplay::activeAlone()
{
    Display x;
    QVERIFY(x.d.shownGroups().isEmpty());
    // Switching on adds no group: the scene holds a single item until the first content arrives.
    QCOMPARE(x.d.displayScene().items().size(), 1);
    // One line is enough to bring in the strip and all five lines together.
    x.d.setLine(4, ended("Hi"));
    QCOMPARE(x.d.shownGroups().size(), 6);
}

void TestDisplay::offHidesAll()
{
    Display x;
    x.d.setLine(1, ended("Hi"));
    x.d.setIndScan(1);
    x.d.setIndMonitor(1);
    x.d.setVolume(30);
    x.d.setActive(false);
    QVERIFY(x.d.shownGroups().isEmpty());
    QCOMPARE(x.d.displayScene().items().size(), 1);
    QCOMPARE(x.d.screenRect().brush().color(), QColor(128, 128, 128));
    QVERIFY(x.d.textLine(1).drawn().isEmpty());
    // Monitor stays on through the switch-off, scan does not.
    QCOMPARE(x.d.indicators().shownItems().size(), 1);
    // The overlay's timer was running when the display went off, so switching off has to stop it
    // too.
    QVERIFY(!x.d.findChild<QTimer *>(QStringLiteral("clrTimer"))->isActive());
}

void TestDisplay::sixLines()
{
    // A request for 9 lines is cut to 6, giving indexes 0 to 5.
    Display x(9);
    QCOMPARE(x.d.lines(), quint16(6));
    for (int i = 0; i < 6; ++i)
        x.d.setLine(quint8(i), ended(E + QString::number(i) + ";1H" + "x"));
    // The strip and six lines make seven groups. Index 6 is then out of range and adds nothing.
    QCOMPARE(x.d.shownGroups().size(), 7);
    x.d.setLine(6, ended("x"));
    QCOMPARE(x.d.shownGroups().size(), 7);
}

// Destroying everything shown leaves no item for the scene to delete twice.
void TestDisplay::lifetime()
{
    for (int round = 0; round < 3; ++round) {
        auto *x = new Display;
        // The five lines cover the different item kinds: moved text, cells, a picture, a box and a
        // polygon icon.
        x->d.setLine(0, ended(E + "1;1H" + "a"));
        x->d.setLine(1, ended(QStringLiteral("Menu") + QChar(0xEFCD) + QStringLiteral("Back")));
        x->d.setLine(2, ended(QChar(0xEFCA) + QStringLiteral("b")));
        x->d.setLine(3, ended(QChar(0xEFD0) + QStringLiteral("c")));
        x->d.setLine(4, ended(QChar(0xEFED) + QStringLiteral("d")));
        for (auto op : {&TTermDisplay::setIndScan, &TTermDisplay::setIndDirect, &TTermDisplay::setIndRssi,
                        &TTermDisplay::setIndPwr, &TTermDisplay::setIndBluetooth, &TTermDisplay::setIndMonitor,
                        &TTermDisplay::setIndEmergency, &TTermDisplay::setIndList, &TTermDisplay::setIndLock})
            (x->d.*op)(4);
        // Round 0 destroys a plain display, round 1 one with the overlay up, and round 2 one that
        // has been shown as a widget.
        if (round == 1)
            x->d.setVolume(20);
        if (round == 2)
            x->d.show();
        delete x;
    }
    auto *strip = new TIndPanel;
    strip->init(QRectF(0, 0, 200, 20), QColor(255, 255, 204));
    for (auto op : {&TIndPanel::setScan, &TIndPanel::setDirect, &TIndPanel::setRssi, &TIndPanel::setPwr,
                    &TIndPanel::setBluetooth, &TIndPanel::setMonitor, &TIndPanel::setEmergency,
                    &TIndPanel::setList, &TIndPanel::setLock})
        (strip->*op)(1);
    // removeItem gives ownership back to the caller, so the strip is deleted here by hand, before
    // the scene goes out of scope.
    QGraphicsScene scene;
    scene.addItem(strip);
    scene.removeItem(strip);
    delete strip;
}

QTEST_MAIN(TestDisplay)
#include "tst_display.moc"
