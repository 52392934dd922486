#pragma once

#include <QList>
#include <QMdiSubWindow>
#include <QVector>

class QPushButton;
class QTabWidget;
class WDevNetPage;

// The IP channel settings window of either edition: tab pages over a private
// copy of one channel record; Save copies it back when every page accepts
// its values. Built with level 0 it writes the default record and closes
// without being shown (its creator deletes it).
class WDevNetChannel : public QMdiSubWindow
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
    QPushButton *button(int i) const { return i >= 0 && i < 3 ? buttons[i] : nullptr; }
    enum : int { ButtonDefault, ButtonSave, ButtonQuit };

signals:
    void reqClose(QString name, bool saved);

public slots:
    void Quit();
    void Save();
    void Default();

protected:
    WDevNetChannel(QWidget *parent, quint8 *record, quint8 ch, int level, const Edition &edition);

private:
    bool storePages();

    quint8 channel;
    quint8 *record;
    QVector<quint8> copy;
    int level;
    int connectorOffset;
    QTabWidget *tab;
    QPushButton *buttons[3];
    WDevNetPage *pages[MaxPages];
};
