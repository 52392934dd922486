#pragma once

#include <QMdiSubWindow>

#include "ui/TLevels.h"

class QCheckBox;
class QDateEdit;
class QGridLayout;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QSpinBox;
class TDevFileHdr;
class TK526;
struct TDevBoardId;

// Controller identity window: model, firmware versions and chip ids of the
// image header, and the board identity block (MAC, serial, date, text).
// Edits the block in place, and only on Quit. Level 0 writes the default
// block and closes before the constructor returns (the caller deletes it).
class WDevBoard : public QMdiSubWindow
{
    Q_OBJECT
public:
    WDevBoard(TK526 *main, TDevFileHdr *hdr, quint8 *identity, quint8 level);

    static constexpr int TextMax = 199;     // bytes of description the block holds
    static constexpr int TextCut = 198;     // length a too long text is cut to

signals:
    void reqClose(QString, bool);

private slots:
    void Quit();
    void chgEn(bool en);
    void chgTxt();
    void chgSn(int n);

private:
    bool editsIdentity() const { return TLevels::unlocks(level, TLevelFeature::BoardId); }
    bool isNt() const;
    void build();
    void fill();
    // A caption (when given) at col and a "-" value label after it.
    static QLabel *addValue(QGridLayout *grid, int row, int col, const QString &caption, const char *name);
    static void addCaption(QGridLayout *grid, int row, int col, const QString &text, int span = 1);

    TK526 *main;
    TDevFileHdr *hdr;
    TDevBoardId *board;
    quint8 level;

    QLabel *lblModel = nullptr;
    QLabel *lblMac = nullptr;
    QLabel *lblSerial = nullptr;
    QLabel *lblDate = nullptr;
    QLabel *lblDsp = nullptr;
    QLabel *lblMcu = nullptr;
    QLabel *lblDspDie = nullptr;
    QLabel *lblMcuUid = nullptr;
    QLabel *lblDspChip = nullptr;
    QSpinBox *spinSerial = nullptr;
    QDateEdit *editDate = nullptr;
    QCheckBox *chkEdit = nullptr;
    QPlainTextEdit *editText = nullptr;
    QPushButton *btnQuit = nullptr;
    // Edited by the operator; untouched fields are written back as stored.
    bool serialTouched = false;
    bool dateTouched = false;
};
