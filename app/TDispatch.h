#pragma once

#include <QString>

class QByteArray;
class QTreeWidgetItem;
class QWidget;
class TDocuments;
class TK526;
class TWinRegistry;
struct TWinNum;

// Opening numbered windows into the MDI area through the registration
// table, closing them on their request with their close handlers, and the
// start of the two firmware loads.
class TDispatch
{
public:
    TDispatch(TK526 &w, TWinRegistry &registry, TDocuments &docs) : w(w), registry(registry), docs(docs) {}

    void openItem(QTreeWidgetItem *item, int column);
    void winOpen(int num);
    void winClose(const QString &name, bool sts);

    QWidget *openWinTskDsp();
    QWidget *openWinTskMcu();
    void closeWinTskRd(bool sts);

    // Largest DSP image: the flash from address 0 up to the identity block.
    static const int DspImageMax = 0x60000;

private:
    bool readFirmware(const QString &filter, QByteArray *image, int limit);

    TK526 &w;
    TWinRegistry &registry;
    TDocuments &docs;
};
