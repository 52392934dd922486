#pragma once

#include "controller/ports/WDevRadioPage.h"

class QAbstractSpinBox;
class QCheckBox;

// NT DM page "TCP": the timers of the radio's XCMP connection.
class WDevRadioNtDmTcp : public WDevRadioPage
{
    Q_OBJECT
public:
    enum Field { ConnTimer, RetransTimeout, RetransCount, AckTimeout, KeepInterval, KeepTimer, KeepCount,
                 CloseTimeout, Fields };
    enum : int { ZeroOffset = 66, FlagsOffset = 84, AdaptiveBit = 0x0002 };

    WDevRadioNtDmTcp(QWidget *parent, int level, int n);

    void setCfg(const quint8 *rec) override;
    bool getCfg(quint8 *rec) override;
    void setDefault() override;

    // A QSpinBox, or a QDoubleSpinBox in milliseconds for the timeouts.
    QAbstractSpinBox *field(Field f) const { return boxes[f]; }
    QCheckBox *adaptiveBox() const { return adaptive; }

private:
    QAbstractSpinBox *boxes[Fields];
    QCheckBox *adaptive;
};
