#pragma once

#include <QtGlobal>

#include "app/TWinNum.h"

class QWidget;
class TDevFileHdr;
class TDevThread;
class TFifo;
class TK526;

// Where a controller window's records and FIFO lie, from its window number:
// the image offsets of its records, the index passed to it, its FIFO.
struct TWinPart
{
    int offset = -1;    // image offset of the window's record, -1 none
    int offset2 = -1;   // second record (the recoder's output record 4), -1 none
    int index = 0;      // index passed to the window
    int fifo = -1;      // TDevFifoBank index, -1 none
};

// What a factory or close handler of a numbered window is handed.
struct TWinArgs
{
    TK526 &main;          // parent, documents, engines, FIFO banks
    TWinNum num;
    bool nt;              // controller edition (kind 0)
    quint8 index;         // index handed to the window (kind 0: its record's)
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

// Where the records of a controller window lie: a region of the image
// (TDevRegion, or the whole image or none) and which record of it; a second
// record; the FIFO of the window.
struct TWinRecords
{
    enum { None = -1, Whole = -2 };
    enum { Indexed = -1 };
    int region = None;
    int record = Indexed;      // the record of the window's index, or this one always
    const int *lt = nullptr;   // LT: the record of each index where they differ
    int region2 = None;
    int record2 = 0;
    int fifo = None;           // TDevFifoBank index + step * index
    int fifoStep = 0;
};

// One registered window: (kind, id) of the window number, the editions it
// exists in, the number of indexes it takes, where its records lie (kind
// 0), its factory and its close handler (null: nothing).
struct TWinRow
{
    int kind;
    quint16 id;
    int editions;
    int count;
    TWinRecords records;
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
    // Edition bits of table rows.
    enum { EditionLt = 1, EditionNt = 2, EditionBoth = 3 };
    static int editionBit(bool nt) { return nt ? EditionNt : EditionLt; }

    // Every row, in table order.
    static const TWinRow *rows(int *count);
    // The row of (kind, id) for the edition, null when none.
    static const TWinRow *find(int kind, quint16 id, bool nt);
    // The part of controller window id with index of the NT (nt) or LT
    // edition; false when the number opens no window (unknown id, id of the
    // other edition, index out of range).
    static bool controller(bool nt, quint16 id, quint8 index, TWinPart *part);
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
