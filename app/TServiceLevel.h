#pragma once

#include "ui/TLevels.h"

class TDevTrees;
class TDocuments;
class TK526;

// The service level in force and applying a new one: the trees rebuilt for
// it, the link and the terminal panel told; the service dialog and the
// return to the user level.
class TServiceLevel
{
public:
    TServiceLevel(TK526 &w, TDevTrees &trees, const TDocuments &docs) : w(w), trees(trees), docs(docs) {}

    int level() const { return mode; }
    void setLevel(int level);
    void user();
    void service();

private:
    TK526 &w;
    TDevTrees &trees;
    const TDocuments &docs;
    int mode = TLevels::User;
};
