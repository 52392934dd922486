#pragma once

class QCoreApplication;

// The toolkit's own texts (file dialogs, standard buttons, socket errors)
// in the program's language, Russian, whatever the system locale says.
class TQtTranslation
{
public:
    // Loads and installs the catalogue; false when it is not installed
    // (package qttranslations5-l10n), the English texts then stay.
    static bool install(QCoreApplication *app);
};
