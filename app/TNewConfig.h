#pragma once

class TDevTrees;
class TDocuments;
class TEngineFeed;
class TK526;

// New configurations (every settings window built at level 0 on its record,
// in the registration table's order) and closing a loaded one on request.
class TNewConfig
{
public:
    TNewConfig(TK526 &w, TDocuments &docs, TDevTrees &trees, TEngineFeed &feed)
        : w(w), docs(docs), trees(trees), feed(feed)
    {
    }

    void create();
    void newDevConfig(bool nt);
    void newTermConfig();
    void shut();

    // The button of "Отмена" in both questions, also answered by Escape.
    enum { CancelButton = 2 };

private:
    TK526 &w;
    TDocuments &docs;
    TDevTrees &trees;
    TEngineFeed &feed;
};
