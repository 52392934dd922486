#pragma once

class QMdiArea;

// "Разместить все": the sub-windows in a grid within the MDI area's visible
// width, at most as many columns as the toolkit's own tiling would use and
// no more than fit; the rows scroll only when they cannot all fit the height.
class TMdiTiler
{
public:
    static void tile(QMdiArea *mdi);
};
