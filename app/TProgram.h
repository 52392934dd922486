#pragma once

class QApplication;

// What main does before the main window: the settings store's names, the
// toolkit's Russian texts, the program's font, the locale's codec and the
// lookup of the host's own name.
class TProgram
{
public:
    static void prepare(QApplication *app);
};
