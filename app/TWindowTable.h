#pragma once

#include <QtGlobal>

#include "app/TWinNum.h"

class QWidget;
class TDevFileHdr;
class TDevThread;
class TFifo;
class TK526;

// What a factory or close handler of a numbered window is handed.
struct TWinArgs
{
    TK526 &main;          // parent, documents, engines, FIFO banks
    TWinNum num;
    bool nt;              // controller edition (kind 0)
    quint8 index;         // index handed to the window (kind 0: as TWinTable maps it)
    quint8 *rec;          // kind 0: the window's record, null none
    quint8 *rec2;         // kind 0: its second record, null none
    TFifo *fifo;          // kind 0: its controller FIFO, null none
    int level;            // service level in force
    bool connected;       // USB link state
    TDevThread *link;
};

using TWinFactory = QWidget *(*)(const TWinArgs &a);
// window: the window being closed (may be null when called without one).
using TWinCloser = void (*)(const TWinArgs &a, QWidget *window, bool sts);

// One registered window: (kind, id) of the window number, the controller
// editions it exists in, the number of indexes it takes (kinds 1 and 2; kind
// 0 takes TWinTable's), its factory and its close handler (null: nothing).
struct TWinRow
{
    int kind;
    quint16 id;
    int editions;
    int count;
    TWinFactory open;
    TWinCloser close;
};

// What a level-0 construction of a new controller configuration is handed.
struct TDefaultsArgs
{
    TK526 &main;
    bool nt;
    quint8 n;             // record number within the step's loop
    quint8 *image;        // the controller image
    TDevThread *link;
    TDevFileHdr *hdr;
    // Record i of a payload region (TDevRegion) of this edition.
    quint8 *at(int region, int i) const;
};

// One level-0 construction: consecutive rows with the same non-zero group
// run together for n = 0 .. count - 1; the window is deleted at once.
struct TDefaultsRow
{
    int group;
    int count;
    int editions;
    QWidget *(*make)(const TDefaultsArgs &a);
};

// The registration table of every numbered window and the level-0 order of
// a new controller configuration.
class TWindowTable
{
public:
    // The row of (kind, id) for the edition, null when none.
    static const TWinRow *find(int kind, quint16 id, bool nt);
    // Builds the window of n with its factory; null when n opens nothing.
    static QWidget *open(TK526 &w, const TWinNum &n, bool nt);
    // Runs the close handler of n's window.
    static void close(TK526 &w, QWidget *window, const TWinNum &n, bool nt, bool sts);

    // The level-0 rows of the controller configuration, in order.
    static const TDefaultsRow *defaults(int *count);
    // Writes the terminal defaults of every channel, the output and input
    // records (the caller hands them to the engines once they are all written).
    static void terminalDefaults(TK526 &w);
};
