#pragma once

#include <QByteArray>
#include <QList>

#include "controller/ports/WDevPageWindow.h"

class WDevRadioMode;
class WDevRadioPage;

// The radio-port settings window of either edition: the mode page, then the
// page set of the port mode shown on it, over a working copy of the record.
class WDevRadioWin : public WDevPageWindow
{
    Q_OBJECT
public:
    enum : int { MaxPages = 10 };

    using PageMaker = WDevRadioPage *(*)(QWidget *parent, int level, int n);
    struct PageSet
    {
        uchar mode;
        QList<PageMaker> pages;   // in tab order
        bool named;               // the window names the first page "Параметры"
    };
    struct Edition
    {
        int size;                 // bytes of the port record
        WDevRadioMode *(*modePage)(QWidget *parent, int level, int n);
        QList<PageSet> sets;      // modes without an entry have no pages
    };

    ~WDevRadioWin() override;

    WDevRadioPage *page(int i) const { return i >= 0 && i < MaxPages ? pages[i] : nullptr; }
    WDevRadioMode *modePage() const;
    const QByteArray &workingCopy() const { return copy; }

protected:
    WDevRadioWin(TK526 *main, quint8 *port, quint8 n, quint8 level, const Edition &ed);

protected slots:
    void Save() override;
    void Default() override;
    void setMode(uchar mode);

private:
    quint8 *rec() { return reinterpret_cast<quint8 *>(copy.data()); }
    void clearPages();

    const Edition ed;
    quint8 n;
    quint8 *port;
    QByteArray copy;
    quint8 level;
    WDevRadioPage *pages[MaxPages] = {};
};
