#pragma once

#include "controller/network/WDevNetWindow.h"

class QCheckBox;

// Assignment of the eight IP channels to the radio connectors RADIO (word
// 0) and ACCESSORY (1), or none (2): the connector word of each channel
// record. The check boxes are the working state; Save and "Сброс" write
// the image (the reset at once). Built with level 0 it writes the default
// assignment and closes without being shown (its creator deletes it).
class WDevNetMux : public WDevNetWindow
{
    Q_OBJECT
public:
    enum : int { Channels = 8 };
    enum : quint16 { Radio = 0, Accessory = 1, None = 2 };

    QCheckBox *radio(int ch) const { return rad[ch]; }
    QCheckBox *accessory(int ch) const { return acc[ch]; }

public slots:
    void Save() override;
    void Default() override;

protected:
    WDevNetMux(QWidget *parent, quint8 *firstRecord, int level, int recordSize, int connectorOffset);

private slots:
    void chkPortRad(int ch);
    void chkPortAcc(int ch);

private:
    quint16 connector(int ch) const;
    void setConnector(int ch, quint16 value);
    void load();
    void store();

    quint8 *first;
    int recordSize;
    int connectorOffset;
    QCheckBox *rad[Channels];
    QCheckBox *acc[Channels];
};
