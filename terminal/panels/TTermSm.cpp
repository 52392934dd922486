/*
 * Lays out the face of a radio reached over an accessory port: XcmpModel starts the rebuild in
 * TTermRad, which calls buildFace for the items and then placeFace for their grid cells, while
 * indicators supplies the LED routing.
 */
#include "terminal/panels/TTermSm.h"

#include <QGraphicsGridLayout>

TTermSm::TTermSm(const QString &name, TFifo *xcmpOut, TFifo *xcmpIn, int level)
    : TTermRad(name, xcmpOut, xcmpIn, level)
{
}

TTermSm::~TTermSm()
{
    tearDownFace();
}

void TTermSm::XcmpModel()
{
    // Set before the rebuild, since buildFace takes the label's width from this text.
    setModelText(tr("Управление радиостанцией через аксессуарный порт"));
    rebuildFace(true, {2, 3});
    emit VolumeChange();
}

void TTermSm::buildFace()
{
    const QPalette pal = scenePalette();
    model.setPalette(pal);
    // 320 wide as drawn, wider when the program's font needs it to show the whole title.
    model.setFixedSize(qMax(320, model.sizeHint().width()), 12);
    model.setAlignment(Qt::AlignCenter);
    addCommonItems(pal);
    addDisplay(IdDisplay, 320, 80, 3, 16);
    // Key 0 is checkable and carries PUI 1, matching PttKey and PttPui, which bindPtt relies on.
    setKeys({{0, true, 50, 23, "", ":/images/gm_ptt_off.png", "PTT", 1},
             {5, false, 40, 23, "", ":/images/dm_up.png", "", 135},
             {6, false, 40, 23, "", ":/images/dm_down.png", "", 136},
             {1, false, 50, 23, "P1", "", "", 160},
             {2, false, 50, 23, "P2", "", "", 161},
             {3, false, 50, 23, "P3", "", "", 162},
             {4, false, 50, 23, "P4", "", "", 163}});
    bindPtt();
}

void TTermSm::placeFace()
{
    QGraphicsGridLayout *g = grid();
    placeItems({{IdModel, 0, 3, 1, 4}, {IdLedRed, 1, 0, 1, 1}, {IdLedYellow, 1, 1, 1, 1}, {IdLedGreen, 1, 2, 1, 1}});
    // The dial spans these three columns, so each gets a third: a dial width of 100 gives 33 each.
    for (int c = 0; c < 3; ++c)
        g->setColumnFixedWidth(c, volume.width() / 3);
    placeItems({{IdVolume, 2, 0, 2, 3}, {5, 1, 7, 2, 1}, {6, 3, 7, 1, 1}});
    g->setRowFixedHeight(2, volume.height() / 2);
    g->setRowFixedHeight(3, volume.height() / 2);
    placeItems({{IdDisplay, 1, 3, 3, 4}, {0, 4, 0, 1, 3}, {1, 4, 3, 1, 1}, {2, 4, 4, 1, 1},
                {3, 4, 5, 1, 1}, {4, 4, 6, 1, 1}});
    placeRoot();
}

TTermRad::IndTable TTermSm::indicators() const
{
    // Static, since IndTable keeps only a pointer to the rows.
    static const IndRoute rows[] = {{11, 6, nullptr}, {15, 7, nullptr}, {12, 8, nullptr}};
    return indTable(rows);
}
