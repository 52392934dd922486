/*
 * Formats without padding: 0 gives 0 and 26 gives 1A.
 */
#include "link/HexText.h"

QString hexUp(quint64 v)
{
    return QString::number(v, 16).toUpper();
}
