/*
 * Edits the audio input settings through a private copy of the caller's record. setCfg() loads the
 * controls from copy, getCfg() reads them back, and copy reaches *cfg in Save() or, at level 0, in
 * the constructor, so the record must outlive the window. Save() and Quit() announce the outcome
 * through reqClose and leave closing to the receiver. Durations are stored in units of 20 ms or 5
 * ms and levels on a 32767 scale, while the controls show milliseconds and millivolts.
 */
#include "terminal/engine/WAudInp.h"

#include <QComboBox>
#include <QGridLayout>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>
#include <cstring>

#include "terminal/engine/TAudDevName.h"
#include "terminal/engine/TVocRate.h"
#include "terminal/engine/WAudForm.h"
#include "ui/TDialogParts.h"

namespace {
const int WindowW = 410;
const int WindowH = 385;
const int FrameMs = 20;
const int BlockMs = 5;
const int FullScaleMv = 1000;
const int FullScale = 32767;
const int PacketBytesLimit = 500; // bytes one packet may take of the coder's 512

const quint16 DefaultMode = 1;
const quint16 DefaultCoding = TVocRate::Mulaw;
const quint16 DefaultFrames = 1;
const quint16 DefaultLevel = 328;
// Both times are in 5 ms blocks: 12 is 60 ms, and 20 is 100 ms.
const quint16 DefaultOnTime = 12;
const quint16 DefaultOffTime = 20;

QSpinBox *spin(QWidget *parent, const char *name, int min, int max, int step)
{
    auto *s = new QSpinBox(parent);
    s->setObjectName(QLatin1String(name));
    s->setRange(min, max);
    s->setSingleStep(step);
    return s;
}

// Rounds up to pair with the rounding down in mvToLevel(): 10 mV is stored as 327 and comes back
// as 10, where rounding down twice would show 9. The default 328 shows as 11 mV.
int levelToMv(quint16 v)
{
    return int((quint32(v) * FullScaleMv + FullScale - 1) / FullScale);
}

// The top of the range, 1000 mV, maps exactly to 32767, so the result fits 16 bits.
quint16 mvToLevel(int mv)
{
    return quint16(quint32(mv) * FullScale / FullScaleMv);
}
} // namespace

WAudInp::WAudInp(TK526 *, TAudInpCfg *cfg, quint8 level) : QMdiSubWindow(nullptr), cfg(cfg), copy(*cfg)
{
    setCursor(Qt::ArrowCursor);
    setWindowIcon(QIcon(QStringLiteral(":/images/mic.png")));
    setMinimumSize(WindowW, WindowH);
    resize(WindowW, WindowH);

    auto *body = new QWidget(this);
    boxDevice = TAudDevName::box(body, QAudio::AudioInput);
    boxMode = new QComboBox(body);
    boxMode->setObjectName(QStringLiteral("mode"));
    boxMode->addItem(tr("Постоянный"), 0);
    boxMode->addItem(tr("Управление по РТТ"), 1);
    boxCoding = new QComboBox(body);
    boxCoding->setObjectName(QStringLiteral("coding"));
    boxCoding->addItem(tr("A-Law 64 кбит/с"), int(TVocRate::Alaw));
    boxCoding->addItem(tr("Mu-Law 64 кбит/с"), int(TVocRate::Mulaw));
    boxCoding->addItem(tr("128 кбит/с"), int(TVocRate::Linear));
    spinDuration = spin(body, "duration", 0, 3 * FrameMs, FrameMs);
    boxVox = new QComboBox(body);
    boxVox->setObjectName(QStringLiteral("vox"));
    boxVox->addItem(tr("Отключено"), 0);
    boxVox->addItem(tr("Режим VOX"), 1);
    spinOnLevel = spin(body, "onLevel", 0, FullScaleMv, 10);
    spinOnTime = spin(body, "onTime", BlockMs, 1000, BlockMs);
    spinOffLevel = spin(body, "offLevel", 0, FullScaleMv, 10);
    spinOffTime = spin(body, "offTime", BlockMs, 1000, BlockMs);

    QGridLayout *grid = WAudForm::grid(body, {
        {tr("Устройство ввода:"), boxDevice},
        {tr("Режим работы:"), boxMode},
        {tr("Кодирование:"), boxCoding},
        {tr("Длительность аудио пакета, мс:"), spinDuration},
        {tr("Голосовое управление РТТ:"), boxVox},
        {tr("Уровень включения РТТ, мВ:"), spinOnLevel},
        {tr("Время включения РТТ, мс:"), spinOnTime},
        {tr("Уровень выключения РТТ, мВ:"), spinOffLevel},
        {tr("Время выключения РТТ, мс:"), spinOffTime},
    });
    auto *v = new QVBoxLayout(body);
    v->addLayout(grid);
    v->addStretch();
    TDialogParts::addLine(v);
    QPushButton *btns[3];
    WAudForm::buttons(v, btns, TDialogParts::ButtonW);
    btnDefault = btns[0];
    btnSave = btns[1];
    btnQuit = btns[2];
    setWidget(body);
    // Never smaller than the controls need (larger fonts than the layout's own).
    resize(size().expandedTo(sizeHint()));

    connect(btnDefault, &QPushButton::clicked, this, &WAudInp::Default);
    connect(btnSave, &QPushButton::clicked, this, &WAudInp::Save);
    connect(btnQuit, &QPushButton::clicked, this, &WAudInp::Quit);
    connect(boxCoding, QOverload<int>::of(&QComboBox::currentIndexChanged), this, &WAudInp::chgRate);
    connect(boxVox, QOverload<int>::of(&QComboBox::currentIndexChanged), this, &WAudInp::chgVad);

    // Level 0 stores the defaults without user action: Default() fills copy, and the levels go out
    // as set there, without a pass through the millivolt controls.
    if (level == 0) {
        Default();
        std::memcpy(cfg, &copy, sizeof(TAudInpCfg));
        close();
        return;
    }
    // Only now: closed at level 0 the window stays for its caller to delete.
    setAttribute(Qt::WA_DeleteOnClose);
    setCfg();
}

// Loads the controls from copy. The change signals fire only when an index really changes, so
// chgRate() and chgVad() are also called directly.
void WAudInp::setCfg()
{
    TAudDevName::select(boxDevice, copy.nameLen, copy.name);
    boxMode->setCurrentIndex(copy.mode & 1);
    boxVox->setCurrentIndex((copy.voxFlags & 1) ? boxVox->findData(1) : 0);
    const int coding = boxCoding->findData(int(copy.coding));
    // A coding that is not in the list falls back to the first entry, A-Law.
    boxCoding->setCurrentIndex(coding < 0 ? 0 : coding);
    // The limit has to be set before the duration: setValue() clamps to the current maximum, which
    // may still belong to the previous coding.
    chgRate(boxCoding->currentIndex());
    spinDuration->setValue(copy.frames * FrameMs);
    spinOnLevel->setValue(levelToMv(copy.voxOnLevel));
    spinOnTime->setValue(copy.voxOnTime * BlockMs);
    spinOffLevel->setValue(levelToMv(copy.voxOffLevel));
    spinOffTime->setValue(copy.voxOffTime * BlockMs);
    chgVad(boxVox->currentIndex());
}

void WAudInp::getCfg()
{
    TAudDevName::toCfg(boxDevice->currentText(), &copy.nameLen, copy.name);
    copy.mode = quint16(boxMode->currentData().toInt() & 1);
    copy.voxFlags = boxVox->currentData().toInt() == 1 ? 1 : 0;
    copy.coding = quint16(boxCoding->currentData().toInt());
    // Integer division drops what does not fill a unit: a typed 50 ms becomes 2 frames, or 40 ms.
    copy.frames = quint16(spinDuration->value() / FrameMs);
    copy.voxOnTime = quint16(spinOnTime->value() / BlockMs);
    copy.voxOffTime = quint16(spinOffTime->value() / BlockMs);
    copy.voxOnLevel = mvToLevel(spinOnLevel->value());
    copy.voxOffLevel = mvToLevel(spinOffLevel->value());
}

// Limits the packet duration to the whole frames that fit in PacketBytesLimit. A frame of 1280
// bits takes 160 bytes, so 500 / 160 = 3 frames, or 60 ms; at 2560 bits just one frame fits, 20
// ms. A longer duration already entered is cut down by setMaximum().
void WAudInp::chgRate(int index)
{
    const int bits = TVocRate::frameBits(quint16(boxCoding->itemData(index).toInt()));
    const int frameBytes = (bits + 7) / 8;
    const int frames = frameBytes > 0 ? PacketBytesLimit / frameBytes : 0;
    spinDuration->setMaximum(FrameMs * frames);
}

void WAudInp::chgVad(int index)
{
    const bool on = boxVox->itemData(index).toInt() == 1;
    for (QSpinBox *s : {spinOnLevel, spinOnTime, spinOffLevel, spinOffTime})
        s->setEnabled(on);
}

void WAudInp::Default()
{
    TAudDevName::toCfgFirst(QAudio::AudioInput, &copy.nameLen, copy.name);
    copy.mode = DefaultMode;
    copy.voxFlags = 0;
    copy.coding = DefaultCoding;
    copy.frames = DefaultFrames;
    copy.voxOnLevel = DefaultLevel;
    copy.voxOnTime = DefaultOnTime;
    copy.voxOffLevel = DefaultLevel;
    copy.voxOffTime = DefaultOffTime;
    setCfg();
}

// The record is updated before the signal goes out, so a receiver that reads it finds the new
// values.
void WAudInp::Save()
{
    getCfg();
    std::memcpy(cfg, &copy, sizeof(TAudInpCfg));
    emit reqClose(windowTitle(), true);
}

void WAudInp::Quit()
{
    emit reqClose(windowTitle(), false);
}
