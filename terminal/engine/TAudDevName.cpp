/*
 * Converts between Qt strings and the fixed 64-unit name fields, and fills and preselects device
 * boxes with the same rule. Storing and matching both cut at 64 units, so a longer device name
 * still finds its stored form.
 */
#include "terminal/engine/TAudDevName.h"

#include <QComboBox>

#include "terminal/engine/TAudDevList.h"
#include "terminal/engine/TAudDevices.h"

QString TAudDevName::fromCfg(quint16 nameLen, const quint16 *name)
{
    // A stored length of 200 is read as 64, which keeps the read inside the field.
    const int n = nameLen > MaxUnits ? int(MaxUnits) : int(nameLen);
    return QString(reinterpret_cast<const QChar *>(name), n);
}

void TAudDevName::toCfg(const QString &text, quint16 *nameLen, quint16 *name)
{
    const QString cut = text.left(MaxUnits);
    // No terminator is written; the length alone marks the end.
    for (int i = 0; i < cut.size(); ++i)
        name[i] = cut.at(i).unicode();
    *nameLen = quint16(cut.size());
}

bool TAudDevName::matches(const QString &device, quint16 nameLen, const quint16 *name)
{
    return device.left(MaxUnits) == fromCfg(nameLen, name);
}

QStringList TAudDevName::devices(QAudio::Mode mode)
{
    return TAudDevices::instance()->names(mode);
}

void TAudDevName::select(QComboBox *box, quint16 nameLen, const quint16 *name)
{
    // Of two items sharing their first 64 units, the first is selected.
    for (int i = 0; i < box->count(); ++i) {
        if (matches(box->itemText(i), nameLen, name)) {
            box->setCurrentIndex(i);
            return;
        }
    }
}

QComboBox *TAudDevName::box(QWidget *parent, QAudio::Mode mode)
{
    auto *box = new QComboBox(parent);
    box->setObjectName(QStringLiteral("device"));
    box->addItems(devices(mode));
    return box;
}

void TAudDevName::toCfgFirst(QAudio::Mode mode, quint16 *nameLen, quint16 *name)
{
    // This call may itself bring the first list, so hasList() is asked only after it.
    QStringList list = devices(mode);
    // ALSA's list still on its way: its first is ALSA's default, which also
    // plays through the server's default device.
    if (list.isEmpty() && !TAudDevices::instance()->hasList())
        list.append(TAudDevList::AlsaDefault);
    toCfg(list.isEmpty() ? QString() : list.first(), nameLen, name);
}
