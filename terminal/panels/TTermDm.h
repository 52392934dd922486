#pragma once

#include <QLabel>
#include <QLineEdit>
#include <QTextEdit>

#include "terminal/panels/TTermRad.h"
#include "ui/TLevels.h"

// Panel of a MOTOROLA DM series display radio: the model decoded into a
// text and a variant; DM46xx get keys, three LEDs, the dial and a
// four-line display; at levels 8 and 10 also the key test and text messages.
class TTermDm : public TTermRad
{
    Q_OBJECT
public:
    enum : int {
        IdLedRed = 102, IdLedYellow = 103, IdLedGreen = 104, IdDisplay = 105,
        IdTstLabel = 106, IdTstPeriod = 107, IdTstButton = 108, IdCai = 109, IdId = 110,
        IdMsg = 111, IdLog = 112, IdSend = 113, IdCaiLabel = 114, IdIdLabel = 115
    };

    TTermDm(const QString &name, TFifo *xcmpOut, TFifo *xcmpIn, int level);
    ~TTermDm() override;

    int panelVariant() const { return variant; }
    quint8 nextSeq() const { return tmsSeq; }
    QLineEdit &caiField() { return caiEdit; }
    QLineEdit &idField() { return idEdit; }
    QTextEdit &messageField() { return msgEdit; }
    QTextEdit &messageLog() { return msgLog; }
    QPushButton &sendButton() { return msgSend; }

    // The label text and variant of a model string (variant kept when no DM46xx/44xx).
    static QString modelText(const QByteArray &m, int *variant);

protected slots:
    void XcmpModel() override;
    void TmsAck() override;
    void TmsTxt() override;

private slots:
    void tmsPressed();

private:
    IndTable indicators() const override;
    void buildFace() override;
    void placeFace() override;
    bool extras() const { return TLevels::unlocks(level, TLevelFeature::PanelExtra); }
    void logLine(const QString &line);

    int variant = 0;
    QLabel caiLabel;
    QLabel idLabel;
    QLineEdit caiEdit;
    QLineEdit idEdit;
    QTextEdit msgEdit;
    QTextEdit msgLog;
    QPushButton msgSend;
    quint8 tmsSeq = 0;
};
