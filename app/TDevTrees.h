#pragma once

#include <QStringList>

#include "ui/TLevels.h"

class QIcon;
class QTreeWidget;
class QTreeWidgetItem;
class TDocuments;
class TK526;
class TServiceLevel;
class TWinRegistry;

// One row of a device tree table: a node (id 0) or a leaf opening window
// (kind of the table, id, index). Rows follow in tree order; a row's
// children are the rows after it with a greater depth.
struct TTreeRow
{
    int depth;
    const char *caption;     // marked in the context TK526; a repeated row appends its number
    const char *icon;        // file under :/images/
    quint16 id = 0;          // window id, 0 for a node
    int editions = 3;        // TWindowTable edition bits (controller tree)
    int repeat = 0;          // > 0: rows numbered 1..repeat, index n - 1
    int index = 0;           // added to the index
    TLevelFeature feature = TLevelFeature::None;
    int only = -1;           // >= 0: only below repetition index `only`
};

// The controller tree of both editions, the task items and the radio tree,
// each built from its table with the level in force.
class TDevTrees
{
public:
    TDevTrees(TK526 &w, TWinRegistry &registry, const TDocuments &docs, const TServiceLevel &levels)
        : w(w), registry(registry), docs(docs), levels(levels)
    {
    }

    void buildTaskItems();
    void resetDevTree(bool show);
    void buildDevTree(bool show);
    void buildControllerTree(bool nt);
    void resetTermTree(bool show);
    void buildTermTree(bool show);

    static QIcon image(const char *file);

private:
    // Rows [begin, end) below parent (or top level of tree when null).
    void addRows(QTreeWidget *tree, QTreeWidgetItem *parent, const TTreeRow *rows, int begin, int end,
                 QStringList &path, int kind, int edition, int inherited);
    QTreeWidgetItem *taskNode() const;

    TK526 &w;
    TWinRegistry &registry;
    const TDocuments &docs;
    const TServiceLevel &levels;
};
