#pragma once

class TK526;

// New configurations (every settings window built at level 0 on its record,
// in the registration table's order) and closing a loaded one.
class TNewConfig
{
public:
    explicit TNewConfig(TK526 &w) : w(w) {}

    void create();
    void newDevConfig(bool nt);
    void newTermConfig();
    void shut();
    void closeDevConfig();
    void closeTermConfig();

    // The button of "Отмена" in both questions, also answered by Escape.
    enum { CancelButton = 2 };

private:
    void saveActionsFollow();

    TK526 &w;
};
