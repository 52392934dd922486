#pragma once

#include <QColor>
#include <QDial>
#include <QDoubleSpinBox>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QGraphicsWidget>
#include <QHash>
#include <QLabel>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPushButton>
#include <QSignalMapper>
#include <QSize>
#include <QTimer>
#include <initializer_list>

#include "terminal/engine/TNetRtpTarget.h"
#include "terminal/engine/TTms.h"
#include "terminal/engine/TXcmp.h"
#include "terminal/panels/TTermDisplay.h"
#include "terminal/panels/TTermLed.h"

#include "terminal/engine/TXcmpIndRec.h"

class QGraphicsGridLayout;
class QGraphicsProxyWidget;
class TFifo;

// Base of the front panel of one remote radio: the channel's XCMP and text
// endpoints, the start-up handshake with the far side, key events, the
// volume dial, the display, and the keys, LEDs and helpers with which a
// series panel builds the radio's face once the model is known.
class TTermRad : public QMdiSubWindow
{
    Q_OBJECT
public:
    enum : int {
        Keys = 30,
        Leds = 9,
        IdVolume = 100, // face item ids from 100 on; 0..29 are the keys
        IdModel = 101,
        TestPuiStart = 82,
        TestReleaseMs = 100,
        PttReleaseMs = 120000
    };

    // xcmpOut/xcmpIn: the channel's XCMP FIFOs of the terminal bank; the
    // bank's layout gives their text-message FIFOs.
    TTermRad(const QString &name, TFifo *xcmpOut, TFifo *xcmpIn, int level);
    ~TTermRad() override;

    void rxVelt(const uchar *msg, quint16 len);
    void setRtpSrc(const TNetRtpTarget &src);
    bool getRdy() const { return rdy; }
    bool isUp() const { return up; }
    TNetRtpTarget getRtpDst() const { return rtpDst; }
    double getVolume() const;
    virtual bool getPtt() const;
    virtual void setPtt(bool on);

    // Lets go of the channel's FIFOs: a panel being destroyed reads nothing more.
    void detach();

    int serviceLevel() const { return level; }
    TXcmp &xcmpClient() { return xcmp; }
    const TTermDisplay &radioDisplay() const { return display; }
    QDial &volumeDial() { return volume; }
    QLabel &modelLabel() { return model; }
    QPushButton &key(int i) { return keys[i]; }
    TTermLed &led(int i) { return leds[i]; }
    QPushButton &testButton() { return tstButton; }
    QDoubleSpinBox &testPeriod() { return tstPeriod; }
    const QLabel &testLabel() const { return tstLabel; }
    const QTimer &testTimer() const { return tstTimer; }
    int testState() const { return tstState; }
    int testPui() const { return tstPui; }
    // The face items placed, by id.
    QList<quint16> faceIds() const;
    QGraphicsProxyWidget *faceItem(quint16 id) const;
    bool hasFace() const { return faceBuilt; }
    const QGraphicsScene &faceScene() const { return scene; }

signals:
    void Delete();
    void RdyRad();
    void VolumeChange();
    void PttChange();

protected slots:
    virtual void XcmpVelt();
    virtual void XcmpDisp();
    virtual void XcmpInd();
    virtual void XcmpModel();
    virtual void XcmpTxCtrl();
    virtual void TmsAck();
    virtual void TmsTxt();
    void puiPressed(int pui);
    void puiReleased(int pui);

private slots:
    void VolumeLvl(int v);
    void tstPuiToggled(bool on);
    void tstPuiTimeout();

protected slots:
    // The PTT key (key 0, PUI 1) of the series panels.
    void puiToggled(int pui);
    void pttRelease();

protected:
    // One key of a face: index, kind, size, text, icon, tool tip, PUI.
    struct FaceKey
    {
        quint8 idx;
        bool checkable;
        int w, h;
        const char *text;
        const char *icon;
        const char *tip;
        int pui;
    };
    // One face item in the root grid: id, row, column, spans.
    struct FacePlace
    {
        quint16 id;
        int row, col, rowSpan, colSpan;
    };
    enum : int { PttKey = 0, PttPui = 1 };
    // One row of a series panel's indicator table: indicator id to LED led,
    // or (led < 0) to a display indicator.
    struct IndRoute
    {
        quint16 id;
        int led;
        void (TTermDisplay::*set)(quint8);
    };
    struct IndTable
    {
        const IndRoute *rows = nullptr;
        int count = 0;
        bool oneBitAsTwo = false;   // a one-bit pattern is shown as two bits
    };
    template <int N> static IndTable indTable(const IndRoute (&rows)[N], bool oneBitAsTwo = false)
    {
        return {rows, N, oneBitAsTwo};
    }
    // The panel's indicator table; without one the records stay queued.
    virtual IndTable indicators() const { return {}; }

    // The series panel's face: its items built, then placed in the root grid.
    virtual void buildFace() {}
    virtual void placeFace() {}
    // A model reply's face: the old one torn down and the panel hidden, the
    // new one built, placed and shown (the display on when asked); then the
    // radio is asked for its transmit control, its indicators and the display
    // lines (the lines first when asked).
    void rebuildFace(bool displayOn, std::initializer_list<quint8> lines, bool linesFirst = false);

    void closeEvent(QCloseEvent *e) override;

    void setKeys(std::initializer_list<FaceKey> list);
    void placeItems(std::initializer_list<FacePlace> list, Qt::Alignment align = Qt::AlignCenter);
    // A panel LED: size and on colour; off light grey on the scene colour.
    void setupLed(int i, double w, double h, const QColor &on);
    // The indicator record's blink state to LED i.
    void setLedState(int i, const TXcmpIndRec &r);
    // The scene-coloured palette of labels and dial.
    QPalette scenePalette() const;
    // Items of every series face: model label (101), the upper LEDs red,
    // yellow, green (102..104) and the dial (100, 0..100) on the palette.
    void addCommonItems(const QPalette &pal);
    // The display as item id: size, lines, columns, on the scene colour.
    void addDisplay(quint16 id, double w, double h, quint16 lines, quint16 columns);
    // After placing: the face fills the panel, shown; the display on when asked.
    void showFace(bool displayOn);
    // The PTT key's timer and toggle connection of a face; undone by tearDownFace.
    void bindPtt();
    bool pttChecked() const { return keys[PttKey].isChecked(); }
    void setPttKey(bool on);
    // On a model reply: the built face goes before the next one is built.
    void tearDownFace();
    // Character i of the model string, 0 past its end.
    static char modelAt(const QByteArray &m, int i) { return i < m.size() ? m.at(i) : '\0'; }
    QByteArray modelString();
    bool faceBuilt = false;

    // Face helpers of the series panels.
    void setModelText(const QString &s);
    void initVolume(quint8 max, const QPalette &pal);
    void setKey(quint8 idx, bool checkable, QSize size, const QString &text, const QString &icon,
                const QString &tip, int pui);
    void clearKey(quint8 idx);
    void clearKeys();
    void clearLayout();
    void collapse();
    void fitScene();
    // Puts a face item into the scene under id (a new proxy of w).
    QGraphicsProxyWidget *addItem(quint16 id, QWidget *w);
    // Tears the face down: keys unmapped, every proxy gone, layout emptied.
    void clearFace();
    QGraphicsGridLayout *grid() const { return rootGrid; }
    QGraphicsWidget &rootWidget() { return root; }
    // The root widget goes into the scene; its preferred size fixes the panel.
    void placeRoot();

    int level;
    bool rdy = false;
    bool up = false;
    TNetRtpTarget rtpDst{};
    TNetRtpTarget rtpSrc{};
    QGraphicsView view;
    QGraphicsScene scene;
    QGraphicsWidget root;
    QGraphicsGridLayout *rootGrid;
    QPushButton keys[Keys];
    QLabel model;
    QDial volume;
    QColor colorDark{Qt::darkGray};
    QColor colorBack{240, 240, 240};
    QColor colorScene{230, 230, 230};
    TTermLed leds[Leds];
    QTimer pttTimer;
    TTermDisplay display;
    QHash<quint16, QPointer<QGraphicsProxyWidget>> proxies;
    QSignalMapper mapToggle;
    QSignalMapper mapPress;
    QSignalMapper mapRelease;
    TXcmp xcmp;
    TTms tms;
    int tstState = 0;
    int tstPui = TestPuiStart;
    QLabel tstLabel;
    QDoubleSpinBox tstPeriod;
    QPushButton tstButton;
    QTimer tstTimer;

private:
    void puiEvent(int pui, int state);

    TNetRtpTarget announced{}; // the own target last sent in the maker broadcast
};
