/*
 * Edits the playback settings through copy, which reaches the caller's *cfg in Save() or, at level
 * 0, straight from the defaults. One stored frames value serves both modes: the flag in copy.flags
 * decides whether setCfg() and getCfg() tie it to the fixed length box or to the adaptive limit
 * box. Save() and Quit() emit reqClose and leave closing to the receiver, and *cfg must stay valid
 * while the window lives.
 */
#include "terminal/engine/WAudOut.h"

#include <QComboBox>
#include <QGridLayout>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>
#include <cstring>

#include "terminal/engine/TAudDevName.h"
#include "terminal/engine/WAudForm.h"

namespace {
const int WindowW = 415;
const int WindowH = 385;
const int ButtonW = 70; // narrower than the dialogs' own
const int BoxW = 150;
const int SpinW = 70;
const int ControlH = 20;
const int FrameMs = 20;
const int MaxMs = 4000;
const quint16 DefaultFrames = 12;

QSpinBox *spin(QWidget *parent, const char *name)
{
    auto *s = new QSpinBox(parent);
    s->setObjectName(QLatin1String(name));
    s->setRange(FrameMs, MaxMs);
    s->setSingleStep(FrameMs);
    s->setFixedSize(SpinW, ControlH);
    return s;
}
} // namespace

WAudOut::WAudOut(TK526 *, TAudOutCfg *cfg, quint8 level) : QMdiSubWindow(nullptr), cfg(cfg), copy(*cfg)
{
    setCursor(Qt::ArrowCursor);
    setWindowIcon(QIcon(QStringLiteral(":/images/sound.png")));
    setMinimumSize(WindowW, WindowH);
    resize(WindowW, WindowH);

    auto *body = new QWidget(this);
    boxDevice = TAudDevName::box(body, QAudio::AudioOutput);
    boxDevice->setFixedSize(BoxW, ControlH);
    boxMode = new QComboBox(body);
    boxMode->setObjectName(QStringLiteral("mode"));
    boxMode->setFixedSize(BoxW, ControlH);
    boxMode->addItem(tr("Фиксированный"));
    boxMode->addItem(tr("Адаптивный"));
    spinBuffer = spin(body, "buffer");
    spinLimit = spin(body, "limit");

    QGridLayout *grid = WAudForm::grid(body, {
        {tr("Устройство вывода:"), boxDevice},
        {tr("Управления длительностью буфера:"), boxMode},
        {tr("Длительность буфера, 20..4000мс:"), spinBuffer},
        {tr("Ограничение длительность буфера, мс:"), spinLimit},
    });
    auto *v = new QVBoxLayout(body);
    v->addLayout(grid);
    v->addStretch();
    QPushButton *btns[3];
    WAudForm::buttons(v, btns, ButtonW);
    btnDefault = btns[0];
    btnSave = btns[1];
    btnQuit = btns[2];
    setWidget(body);
    // Never smaller than the controls need (larger fonts than the layout's own).
    resize(size().expandedTo(sizeHint()));

    connect(btnDefault, &QPushButton::clicked, this, &WAudOut::Default);
    connect(btnSave, &QPushButton::clicked, this, &WAudOut::Save);
    connect(btnQuit, &QPushButton::clicked, this, &WAudOut::Quit);
    // activated reports user choices, not setCurrentIndex(), so setCfg() sets the enabled state of
    // both boxes itself.
    connect(boxMode, QOverload<int>::of(&QComboBox::activated), this, &WAudOut::chgMode);
    spinLimit->setEnabled(false);

    if (level == 0) {
        Default();
        std::memcpy(cfg, &copy, sizeof(TAudOutCfg));
        close();
        return;
    }
    // Only now: closed at level 0 the window stays for its caller to delete.
    setAttribute(Qt::WA_DeleteOnClose);
    setCfg();
}

void WAudOut::setCfg()
{
    TAudDevName::select(boxDevice, copy.nameLen, copy.name);
    const bool adaptive = copy.flags & TAudOutCfg::AdaptiveFlag;
    boxMode->setCurrentIndex(adaptive ? 1 : 0);
    spinBuffer->setEnabled(!adaptive);
    spinLimit->setEnabled(adaptive);
    // The box of the unused mode shows 4000 ms. The default of 12 frames in fixed mode gives 240
    // ms in spinBuffer and 4000 in spinLimit. A stored 0 is raised to 20 ms by the range.
    spinBuffer->setValue(adaptive ? MaxMs : copy.frames * FrameMs);
    spinLimit->setValue(adaptive ? copy.frames * FrameMs : MaxMs);
}

void WAudOut::getCfg()
{
    TAudDevName::toCfg(boxDevice->currentText(), &copy.nameLen, copy.name);
    // Flags are rebuilt from zero, so other bits of the loaded record are not carried over.
    copy.flags = 0;
    if (boxMode->currentIndex() == 0) {
        // Rounds down to whole frames: 250 ms gives 12. The range of 20..4000 ms keeps the result
        // within 1..200.
        copy.frames = quint16(spinBuffer->value() / FrameMs);
    } else {
        copy.flags |= TAudOutCfg::AdaptiveFlag;
        copy.frames = quint16(spinLimit->value() / FrameMs);
    }
}

// Switches which box is enabled but leaves both values alone, so a newly chosen mode starts from
// what its own box shows.
void WAudOut::chgMode(int index)
{
    spinBuffer->setEnabled(index == 0);
    spinLimit->setEnabled(index == 1);
}

void WAudOut::Default()
{
    TAudDevName::toCfgFirst(QAudio::AudioOutput, &copy.nameLen, copy.name);
    copy.flags = 0;
    copy.frames = DefaultFrames;
    setCfg();
}

void WAudOut::Save()
{
    getCfg();
    std::memcpy(cfg, &copy, sizeof(TAudOutCfg));
    emit reqClose(windowTitle(), true);
}

void WAudOut::Quit()
{
    emit reqClose(windowTitle(), false);
}
