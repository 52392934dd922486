/*
 * Decodes the reported model string into label text and one of three layouts, or 0 when no table
 * row fits. For a layout other than 0 the base class tears down the old face and calls buildFace,
 * which makes the widgets, and placeFace, which puts them on the grid by the same ids. The layout
 * member is read in both steps, so it is set before the rebuild starts. indicators then routes the
 * radio's indicator reports to LEDs and to the display.
 */
#include "terminal/panels/TTermGm.h"

#include <QGraphicsGridLayout>

#include "terminal/panels/TModelRange.h"

namespace {

struct Model
{
    // The characters expected at positions 7, 8 and 5 of the model string; digits is the text put
    // after GM.
    char s7, s8, s5;
    const char *digits;
    int layout;
};
const Model Models[] = {
    {'A', 'N', 'C', "340", 1}, {'A', 'N', 'F', "360", 2}, {'A', 'N', 'N', "380", 3},
    {'A', 'A', 'C', "140", 1}, {'A', 'A', 'F', "160", 2}, {'C', 'K', 'C', "640", 1},
    {'C', 'K', 'F', "660", 2}, {'C', 'K', 'N', "1280", 3},
};

const TModelRange Bands[] = {{'B', ", 29-36 "},   {'C', ", 36-42 "},   {'D', ", 42-50 "},
                       {'K', ", 136-174 "}, {'R', ", 403-470 "}, {'S', ", 450-527 "}};
const TModelRange Powers[] = {{'H', ", 1-25 "}, {'K', ", 25-40 "}};

} // namespace

TTermGm::TTermGm(const QString &name, TFifo *xcmpOut, TFifo *xcmpIn, int level)
    : TTermRad(name, xcmpOut, xcmpIn, level)
{
}

TTermGm::~TTermGm()
{
    tearDownFace();
}

QString TTermGm::modelText(const QByteArray &m, int *lay)
{
    *lay = 0;
    QString s;
    if (modelAt(m, 0) == 'M')
        s += QStringLiteral("MOTOROLA ");
    if (modelAt(m, 1) == '2' && modelAt(m, 2) == '5')
        s += QStringLiteral("GM");
    // No two rows share all three characters, so at most one matches: M25RHN9CK has C, K and N at
    // 7, 8 and 5 and gives MOTOROLA GM1280, 403-470 and 1-25 with their units, layout 3.
    for (const Model &md : Models)
        if (modelAt(m, 7) == md.s7 && modelAt(m, 8) == md.s8 && modelAt(m, 5) == md.s5) {
            s += QLatin1String(md.digits);
            *lay = md.layout;
        }
    if (const char *band = TModelRange::find(Bands, modelAt(m, 3)))
        s += QLatin1String(band) + tr("МГц");
    if (const char *power = TModelRange::find(Powers, modelAt(m, 4)))
        s += QLatin1String(power) + tr("Вт");
    return s;
}

void TTermGm::XcmpModel()
{
    // layout is the int member, which hides QWidget::layout(). The tear-down does not look at it,
    // so the old face can go although the number is already the new one.
    setModelText(modelText(modelString(), &layout));
    if (layout == 0)
        return;
    // Layout 1 has no display, hence no lines to ask for and nothing to activate.
    if (layout == 1)
        rebuildFace(false, {});
    else if (layout == 2)
        rebuildFace(true, {2});
    else
        rebuildFace(true, {2, 3, 4, 5});
}

void TTermGm::buildFace()
{
    buildKeys();
    bindPtt();
}

void TTermGm::buildKeys()
{
    const QPalette pal = scenePalette();
    model.setPalette(pal);
    model.setAlignment(Qt::AlignCenter);
    if (layout == 1) {
        // 240 wide as drawn, wider when the font needs it for the whole text.
        model.setMinimumWidth(0);
        model.setMaximumWidth(QWIDGETSIZE_MAX);
        model.setFixedSize(qMax(240, model.sizeHint().width()), 12);
    } else {
        // Undoes the fixed width a former layout 1 has left; the label could not stretch over its
        // columns otherwise.
        model.setMinimumWidth(0);
        model.setMaximumWidth(QWIDGETSIZE_MAX);
        model.setFixedHeight(12);
    }
    addCommonItems(pal);

    setKeys({{0, true, 50, 23, "", ":/images/gm_ptt_off.png", "PTT", 1},
             {1, false, 50, 23, "P1", "", "", 160},
             {2, false, 50, 23, "P2", "", "", 161}});
    if (layout == 1) {
        for (int i = 0; i < 6; ++i) {
            setupLed(i, 20, 12, Qt::red);
            addItem(quint16(IdLed0 + i), &leds[i]);
        }
        // The digit keys send their character codes, 49 for 1. This call adds to the keys set
        // above, and layout 3 takes up indices 11 to 14 again with another width.
        setKeys({{11, false, 40, 23, "1", "", "", 49}, {12, false, 40, 23, "2", "", "", 50},
                 {13, false, 40, 23, "3", "", "", 51}, {14, false, 40, 23, "4", "", "", 52}});
        return;
    }
    addDisplay(IdDisplay, 280, layout == 2 ? 70 : 120, layout == 2 ? 2 : 5, 16);
    setKeys({{3, false, 50, 23, "P3", "", "", 162}, {4, false, 50, 23, "P4", "", "", 163},
             {5, false, 40, 23, "", ":/images/gm_right.png", "", 130},
             {6, false, 40, 23, "", ":/images/gm_left.png", "", 128},
             {7, false, 40, 23, "", ":/images/gm_up.png", "", 135},
             {8, false, 40, 23, "", ":/images/gm_down.png", "", 136},
             {9, false, 40, 23, "", ":/images/gm_enter.png", "", 92},
             {10, false, 40, 23, "", ":/images/gm_back.png", "", 129}});
    if (layout != 3)
        return;
    // Not every code is the character's own: * sends 58, while 42, its character code, belongs to
    // F1.
    setKeys({{11, false, 35, 23, "1", "", "", 49}, {12, false, 35, 23, "2", "", "", 50},
             {13, false, 35, 23, "3", "", "", 51}, {14, false, 35, 23, "4", "", "", 52},
             {15, false, 35, 23, "5", "", "", 53}, {16, false, 35, 23, "6", "", "", 54},
             {17, false, 35, 23, "7", "", "", 55}, {18, false, 35, 23, "8", "", "", 56},
             {19, false, 35, 23, "9", "", "", 57}, {20, false, 35, 23, "0", "", "", 48},
             {21, false, 35, 23, "*", "", "", 58}, {22, false, 35, 23, "#", "", "", HashPui},
             {23, false, 35, 23, "F1", "", "", 42}, {24, false, 35, 23, "F2", "", "", 43},
             {25, false, 35, 23, "F3", "", "", 44}});
}

void TTermGm::placeFace()
{
    QGraphicsGridLayout *g = grid();
    const int third = volume.width() / 3;
    switch (layout) {
    case 1:
        placeItems({{IdLed6, 0, 0, 1, 1}, {IdLed7, 0, 1, 1, 1}, {IdLed8, 0, 2, 1, 1}, {IdModel, 0, 3, 1, 4},
                    {IdVolume, 1, 0, 3, 3}, {IdLed0, 1, 3, 1, 2}, {IdLed0 + 1, 1, 5, 1, 2},
                    {1, 2, 3, 1, 2}, {2, 2, 5, 1, 2},
                    {IdLed0 + 2, 3, 3, 1, 1}, {IdLed0 + 3, 3, 4, 1, 1}, {IdLed0 + 4, 3, 5, 1, 1},
                    {IdLed0 + 5, 3, 6, 1, 1},
                    {0, 4, 0, 1, 3}, {11, 4, 3, 1, 1}, {12, 4, 4, 1, 1}, {13, 4, 5, 1, 1}, {14, 4, 6, 1, 1}});
        // The dial spans rows 1 to 3, and a third of its 65 is 21 for each.
        for (int r = 1; r <= 3; ++r)
            g->setRowMinimumHeight(r, volume.height() / 3);
        break;
    case 2:
        placeItems({{IdModel, 0, 3, 1, 5}, {IdLed6, 1, 0, 1, 1}, {IdLed7, 1, 1, 1, 1}, {IdLed8, 1, 2, 1, 1},
                    {IdDisplay, 1, 3, 2, 5}, {IdVolume, 2, 0, 2, 3},
                    {1, 3, 3, 1, 1}, {10, 3, 4, 1, 1}, {7, 3, 5, 1, 1}, {9, 3, 6, 1, 1}, {3, 3, 7, 1, 1},
                    {0, 4, 0, 1, 3}, {2, 4, 3, 1, 1}, {6, 4, 4, 1, 1}, {8, 4, 5, 1, 1}, {5, 4, 6, 1, 1},
                    {4, 4, 7, 1, 1}});
        // The dial spans rows 2 and 3; row 3 is as high as a key, 23, which leaves 42 of the
        // dial's 65 for row 2.
        g->setRowFixedHeight(2, volume.height() - keys[1].height());
        break;
    default:
        placeItems({{IdModel, 0, 0, 1, 11}, {IdLed6, 1, 0, 1, 1}, {IdLed7, 1, 1, 1, 1}, {IdLed8, 1, 2, 1, 1},
                    {IdDisplay, 1, 3, 5, 5}, {11, 1, 8, 1, 1}, {12, 1, 9, 1, 1}, {13, 1, 10, 1, 1},
                    {14, 2, 8, 1, 1}, {15, 2, 9, 1, 1}, {16, 2, 10, 1, 1},
                    {IdVolume, 3, 0, 3, 3}, {17, 3, 8, 1, 1}, {18, 3, 9, 1, 1}, {19, 3, 10, 1, 1},
                    {21, 4, 8, 1, 1}, {20, 4, 9, 1, 1}, {22, 4, 10, 1, 1},
                    {23, 5, 8, 1, 1}, {24, 5, 9, 1, 1}, {25, 5, 10, 1, 1},
                    {0, 6, 0, 2, 3}, {1, 6, 3, 1, 1}, {10, 6, 4, 1, 1}, {7, 6, 5, 1, 1}, {9, 6, 6, 1, 1},
                    {3, 6, 7, 1, 1}, {2, 7, 3, 1, 1}, {6, 7, 4, 1, 1}, {8, 7, 5, 1, 1}, {5, 7, 6, 1, 1},
                    {4, 7, 7, 1, 1}});
        {
            // The first key of each row gives its height. Five rows of 23 with four gaps of 2 make
            // 123, enough for the display's 120.
            const int firstKey[] = {11, 14, 17, 21, 23};
            for (int r = 1; r <= 5; ++r)
                g->setRowFixedHeight(r, keys[firstKey[r - 1]].height());
        }
        break;
    }
    for (int c = 0; c < 3; ++c)
        g->setColumnFixedWidth(c, third);
    placeRoot();
}

TTermRad::IndTable TTermGm::indicators() const
{
    // LEDs and display indicators of the GM radios, by indicator id.
    static const IndRoute rows[] = {
        {11, 6, nullptr},     {15, 7, nullptr},     {12, 8, nullptr},     {0x8005, 0, nullptr},
        {0x8006, 1, nullptr}, {0x8001, 2, nullptr}, {0x8002, 3, nullptr}, {0x8003, 4, nullptr},
        {0x8004, 5, nullptr},
        {1, -1, &TTermDisplay::setIndMonitor},    {2, -1, &TTermDisplay::setIndLock},
        {4, -1, &TTermDisplay::setIndScan},       {7, -1, &TTermDisplay::setIndDirect},
        {13, -1, &TTermDisplay::setIndPwr},       {14, -1, &TTermDisplay::setIndRssi},
        {52, -1, &TTermDisplay::setIndEmergency}, {71, -1, &TTermDisplay::setIndList},
    };
    // LEDs 0 and 1 sit over P1 and P2, and 2 to 5 over the keys 1 to 4, so 0x8005 lights over P1
    // and 0x8001 over key 1. Only layout 1 shows these six; in the others they take their state
    // unseen.
    return indTable(rows);
}
