#pragma once

class QApplication;

// What main does before the main window: the settings store's names, the
// toolkit's Russian texts, the program's font and the locale's codec.
class TProgram
{
public:
    static void prepare(QApplication *app);
};
