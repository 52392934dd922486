#pragma once

#include "controller/registers/TDevPhyCfg.h"
#include "controller/registers/WRegEditor.h"

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QRadioButton;
class QTabWidget;
class TDevFileHdr;
class TDevThread;

// Editor of the PHY register block: the link settings as mode controls,
// at service levels 4 and 10 also the sixteen raw register values; its
// test sends the whole block to the running controller once per press.
class WPhy : public WRegEditor
{
    Q_OBJECT
public:
    WPhy(TDevThread *thr, TDevFileHdr *hdr, quint8 *block, int level, bool connected);

    const TDevPhyCfg &privateCopy() const { return copy; }

    QTabWidget *tabs;
    QWidget *tab0;
    QWidget *tab1;
    QCheckBox *chkMDI;
    QRadioButton *modeMDI;
    QCheckBox *chkAN;
    QRadioButton *An[4];
    QLabel *sAn[4];
    QButtonGroup *modeAN;
    QLabel *sPbo;
    QComboBox *Pbo;
    QLabel *name[TDevPhyCfg::Entries];
    QLineEdit *D[TDevPhyCfg::Entries];

public slots:
    void Default() override;
    void Conn(bool up);
    void Test();
    void ChkMDI(bool on);
    void ModeMDI(bool on);
    void ChkAN(bool on);
    void ModeAN(int index);
    void ModePBO(int i);

private:
    void buildForm();
    void buildModes();
    void buildRegisters();
    void setRegTable();
    void showBlock();
    void readFields();
    void store() override { readFields(); }

    TDevPhyCfg copy;
    int edition;   // 0 LT, 1 NT
};
