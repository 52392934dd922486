#pragma once

#include <QAudio>
#include <QStringList>

class QComboBox;
class QWidget;

// Audio device names as the settings records hold them: at most 64 UTF-16
// units, the length in a separate field.
class TAudDevName
{
public:
    enum : int { MaxUnits = 64 };

    // The stored name; a length above 64 is read as 64.
    static QString fromCfg(quint16 nameLen, const quint16 *name);
    // Writes the name cut to 64 units; units after it are left as they were.
    static void toCfg(const QString &text, quint16 *nameLen, quint16 *name);
    // Whether a device name, cut to 64 units, is the stored one.
    static bool matches(const QString &device, quint16 nameLen, const quint16 *name);
    // Names of the PC's devices of that mode, as the engine opens them.
    static QStringList devices(QAudio::Mode mode);
    // Selects the first item matching the stored name; otherwise keeps the selection.
    static void select(QComboBox *box, quint16 nameLen, const quint16 *name);
    // The device combo box of a settings window, listing the devices of that mode.
    static QComboBox *box(QWidget *parent, QAudio::Mode mode);
    // Writes the first device of that mode (an empty name when there is none;
    // ALSA's default while no list has come).
    static void toCfgFirst(QAudio::Mode mode, quint16 *nameLen, quint16 *name);
};
