#pragma once

#include <QList>
#include <QVector>

#include "controller/network/WDevNetWindow.h"

class QTabWidget;
class WDevNetPage;

// The IP channel settings window of either edition: tab pages over a private
// copy of one channel record; Save copies it back when every page accepts
// its values. Built with level 0 it writes the default record and closes
// without being shown (its creator deletes it).
class WDevNetChannel : public WDevNetWindow
{
    Q_OBJECT
public:
    enum : int { MaxPages = 10 };
    using PageMaker = WDevNetPage *(*)(QWidget *tabs, quint8 channel);

    // What differs between the editions.
    struct Edition
    {
        int recordSize;            // bytes of the channel record
        int connectorOffset;       // the connector word, owned by the connector window
        QList<PageMaker> pages;    // in tab order
    };

    template <class Page>
    static WDevNetPage *make(QWidget *tabs, quint8 channel) { return new Page(tabs, channel); }

    ~WDevNetChannel() override;

    WDevNetPage *page(int i) const { return i >= 0 && i < MaxPages ? pages[i] : nullptr; }
    QTabWidget *tabs() const { return tab; }

public slots:
    void Save() override;
    void Default() override;

protected:
    WDevNetChannel(QWidget *parent, quint8 *record, quint8 ch, int level, const Edition &edition);

private:
    bool storePages();

    quint8 *record;
    QVector<quint8> copy;
    int connectorOffset;
    QTabWidget *tab;
    WDevNetPage *pages[MaxPages];
};
