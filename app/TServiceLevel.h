#pragma once

class TK526;

// Applying a service level to the main window: the trees rebuilt for it,
// the link and the terminal panel told; the service dialog and the return
// to the user level.
class TServiceLevel
{
public:
    explicit TServiceLevel(TK526 &w) : w(w) {}

    void setLevel(int level);
    void user();
    void service();

private:
    TK526 &w;
};
