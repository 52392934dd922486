/*
 * Tests the audio input and output settings windows against the records they edit, and the device
 * name and device list code beneath them. The window tests build a record by hand, open a window
 * on it, work its child controls by object name or button text, and compare what is shown and what
 * the record then holds. A window built with level 0 writes defaults into the record at once; at
 * the non-zero levels used here the record changes only on a save. A window reports through
 * reqClose, whose second argument is true for a save and false for a plain close. The device list
 * tests need no settings window: one feeds in made-up entries, the other compares with what Qt
 * lists on the running machine.
 */
#include <QtTest>

#include <QAudioDeviceInfo>
#include <QComboBox>
#include <QPushButton>
#include <QSpinBox>
#include <cstring>

#include "terminal/engine/TAudAlsaList.h"
#include "terminal/engine/TAudDevList.h"
#include "terminal/engine/TAudDevName.h"
#include "terminal/engine/WAudInp.h"
#include "terminal/engine/WAudOut.h"

#include "support/TScriptedDialogs.h"
#include "devices_listed.h"

namespace {

// Marks name units that have not been written: finding it still at name[63] after a save shows
// that the write stopped at the end of the name.
const quint16 Filler = 0xABCD;

template <typename Cfg>
Cfg filledCfg()
{
    Cfg c;
    // Zeroes the whole record, padding included, because several tests compare records byte by
    // byte with memcmp. It also leaves nameLen at 0, so a fresh record names no device whatever
    // the filler says.
    std::memset(&c, 0, sizeof(c));
    for (quint16 &u : c.name)
        u = Filler;
    return c;
}

QString firstDevice(QAudio::Mode mode)
{
    const QStringList d = TAudDevName::devices(mode);
    // Cut to the 64 units a record can hold, so that it can be compared with a name read back by
    // fromCfg. With no device the result is empty, and the tests then expect an empty stored name.
    return d.isEmpty() ? QString() : d.first().left(64);
}

template <typename W>
QSpinBox *spin(W *w, const char *name)
{
    // Finds by object name and gives null if there is no such child. Callers use the result at
    // once, so these strings must follow the object names set in the windows.
    return w->template findChild<QSpinBox *>(QLatin1String(name));
}

template <typename W>
QComboBox *box(W *w, const char *name)
{
    return w->template findChild<QComboBox *>(QLatin1String(name));
}

template <typename W>
void click(W *w, const QString &text)
{
    // Matches the translated caption exactly. With no match nothing is clicked and nothing is
    // reported here; the caller notices because reqClose was not emitted.
    for (QPushButton *b : w->template findChildren<QPushButton *>())
        if (b->text() == text)
            b->click();
}

// Chooses an item as the user would (activated follows the user's choice only).
void chooseItem(QComboBox *b, int index)
{
    // The index is set first, so a slot on activated that reads the box sees the new item.
    b->setCurrentIndex(index);
    emit b->activated(index);
}

// Takes the values in the record's own units, not those on screen. A frame is 20 ms, a time unit
// is 5 ms, and level 32767 stands for 1000 mV, so frames 3 shows as 60 ms and time 12 as 60 ms.
TAudInpCfg inpCfg(quint16 mode, quint16 coding, quint16 frames, quint16 voxFlags, quint16 onLevel,
                  quint16 onTime, quint16 offLevel, quint16 offTime)
{
    TAudInpCfg c = filledCfg<TAudInpCfg>();
    c.mode = mode;
    c.coding = coding;
    c.frames = frames;
    c.voxFlags = voxFlags;
    c.voxOnLevel = onLevel;
    c.voxOnTime = onTime;
    c.voxOffLevel = offLevel;
    c.voxOffTime = offTime;
    return c;
}

// Opens the window on cfg, optionally lets act change controls, saves.
template <typename W, typename Cfg, typename Act>
bool saveWith(Cfg *cfg, Act act)
{
    auto *w = new W(nullptr, cfg, 1);
    w->setWindowTitle(QStringLiteral("window"));
    // The spy has to exist before the click, since it records only signals emitted after it is
    // connected.
    QSignalSpy spy(w, &W::reqClose);
    // A QCOMPARE or QVERIFY that fails inside act returns from act alone. The test is marked as
    // failed, but the save below still runs and this function can still return true.
    act(w);
    click(w, QObject::tr("Сохранить"));
    // True only if there was exactly one close request, carrying this window's title and the saved
    // flag. A second signal from one click counts as a failure too.
    const bool ok = spy.count() == 1 && spy.at(0).at(0).toString() == QLatin1String("window")
                    && spy.at(0).at(1).toBool();
    delete w;
    return ok;
}

} // namespace

// Slots whose names end in _data fill the table for the slot of the same name, which then runs
// once per row. The others run once.
class TestAudWindows : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void inpLevelZeroWritesDefaults();
    void inpDefaultsShownAndSaved();
    void inpLevelsStored_data();
    void inpLevelsStored();
    void inpLevelsShown_data();
    void inpLevelsShown();
    void inpRateLimitsDuration();
    void inpDurationZero();
    void inpUnknownCodingShownAsAlaw();
    void inpVoxOffGreysBoxes();
    void inpQuitAndDefaultLeaveRecord();
    void inpNameKeptBeyondLength();
    void outLevelZeroWritesDefaults();
    void outDefaultsShown();
    void outModes_data();
    void outModes();
    void outQuit();
    void buttonRows();
    void devNameClamps();
    void deviceList_data();
    void deviceList();
    // QtTest runs the slots in the order they are declared, so this one has to stay at the end of
    // the list.
    void alsaNamesAsTheToolkits();

private:
    // One instance serves all the slots. Only inpLevelZeroWritesDefaults reads it, to check that
    // no box was recorded.
    TScriptedDialogs dialogs;
};

void TestAudWindows::initTestCase()
{
    // A failure in initTestCase makes QtTest skip all the other slots, so nothing is tested unless
    // this check passes.
    QVERIFY(devicesListed());
    qInfo("input devices: %d, output devices: %d",
          int(TAudDevName::devices(QAudio::AudioInput).size()),
          int(TAudDevName::devices(QAudio::AudioOutput).size()));
}

void TestAudWindows::inpLevelZeroWritesDefaults()
{
    // Each value differs from the default expected below, so a field that the constructor failed
    // to write would show up.
    TAudInpCfg c = inpCfg(0, 7, 3, 1, 1, 1, 1, 1);
    auto *w = new WAudInp(nullptr, &c, 0);
    QVERIFY(!w->isVisible());
    delete w;
    QCOMPARE(TAudDevName::fromCfg(c.nameLen, c.name), firstDevice(QAudio::AudioInput));
    QCOMPARE(c.mode, quint16(1));
    QCOMPARE(c.voxFlags, quint16(0));
    QCOMPARE(c.coding, quint16(12));
    QCOMPARE(c.frames, quint16(1));
    QCOMPARE(c.voxOnLevel, quint16(328));
    QCOMPARE(c.voxOnTime, quint16(12));
    QCOMPARE(c.voxOffLevel, quint16(328));
    QCOMPARE(c.voxOffTime, quint16(20));
    // Holds as long as the first device's name is shorter than 64 units.
    QCOMPARE(c.name[63], Filler); // units after the name are left as they were
    QVERIFY(dialogs.boxes.isEmpty());
}

void TestAudWindows::inpDefaultsShownAndSaved()
{
    TAudInpCfg c = inpCfg(0, 10, 0, 1, 0, 1, 0, 1);
    QVERIFY((saveWith<WAudInp>(&c, [](WAudInp *w) {
        // Default changes the controls only; the record gets the values from the save that
        // follows.
        w->Default();
        QCOMPARE(spin(w, "duration")->value(), 20);
        QCOMPARE(spin(w, "onLevel")->value(), 11);
        QCOMPARE(spin(w, "onTime")->value(), 60);
        QCOMPARE(spin(w, "offLevel")->value(), 11);
        QCOMPARE(spin(w, "offTime")->value(), 100);
        QCOMPARE(box(w, "mode")->currentText(), QObject::tr("Управление по РТТ"));
        QCOMPARE(box(w, "coding")->currentText(), QObject::tr("Mu-Law 64 кбит/с"));
        QCOMPARE(box(w, "vox")->currentText(), QObject::tr("Отключено"));
        QVERIFY(!spin(w, "onLevel")->isEnabled());
    })));
    // The screen holds whole millivolts, so a save does not give back the 328 that level 0 writes.
    // 328 is just over 10 mV and shows as 11, and 11 * 32.767 = 360.4 is stored as 360.
    QCOMPARE(c.voxOnLevel, quint16(360)); // floor(11 * 32.767)
    QCOMPARE(c.voxOffLevel, quint16(360));
    QCOMPARE(c.voxOnTime, quint16(12));
    QCOMPARE(c.voxOffTime, quint16(20));
    QCOMPARE(c.mode, quint16(1));
    QCOMPARE(c.coding, quint16(12));
    QCOMPARE(c.frames, quint16(1));
}

void TestAudWindows::inpLevelsStored_data()
{
    QTest::addColumn<int>("mv");
    QTest::addColumn<int>("stored");
    QTest::newRow("1000 mV") << 1000 << 32767;
    // Storing rounds down: 10 * 32.767 = 327.67 becomes 327.
    QTest::newRow("10 mV") << 10 << 327;
    QTest::newRow("0 mV") << 0 << 0;
    QTest::newRow("11 mV") << 11 << 360;
}

void TestAudWindows::inpLevelsStored()
{
    QFETCH(int, mv);
    QFETCH(int, stored);
    TAudInpCfg c = inpCfg(1, 11, 1, 1, 328, 12, 328, 20);
    QVERIFY((saveWith<WAudInp>(&c, [mv](WAudInp *w) {
        spin(w, "onLevel")->setValue(mv);
        spin(w, "offLevel")->setValue(mv);
    })));
    QCOMPARE(int(c.voxOnLevel), stored);
    QCOMPARE(int(c.voxOffLevel), stored);
}

void TestAudWindows::inpLevelsShown_data()
{
    QTest::addColumn<int>("level");
    QTest::addColumn<int>("mv");
    QTest::addColumn<int>("time");
    QTest::addColumn<int>("ms");
    // Showing rounds up, the opposite of storing: 328 / 32.767 = 10.01 shows as 11, while 327
    // gives 9.98 and shows as 10. Thus a stored 327 comes back as 10 mV and is saved as 327 again.
    QTest::newRow("328 / 12") << 328 << 11 << 12 << 60;
    QTest::newRow("327 / 1") << 327 << 10 << 1 << 5;
    QTest::newRow("32767 / 200") << 32767 << 1000 << 200 << 1000;
    // Times have a lower bound of 5 ms, so 0 shows as 5, while a level of 0 is a valid 0 mV.
    QTest::newRow("0 / 0 from a file") << 0 << 0 << 0 << 5;
    // Values beyond the range show as the upper bound: 65535 would be about 2000 mV, or 327675 ms,
    // and both boxes stop at 1000.
    QTest::newRow("65535 / 65535 from a file") << 65535 << 1000 << 65535 << 1000;
}

void TestAudWindows::inpLevelsShown()
{
    QFETCH(int, level);
    QFETCH(int, mv);
    QFETCH(int, time);
    QFETCH(int, ms);
    TAudInpCfg c = inpCfg(1, 11, 1, 1, quint16(level), quint16(time), quint16(level), quint16(time));
    WAudInp w(nullptr, &c, 1);
    QCOMPARE(spin(&w, "onLevel")->value(), mv);
    QCOMPARE(spin(&w, "offLevel")->value(), mv);
    QCOMPARE(spin(&w, "onTime")->value(), ms);
    QCOMPARE(spin(&w, "offTime")->value(), ms);
}

void TestAudWindows::inpRateLimitsDuration()
{
    TAudInpCfg c = inpCfg(1, 11, 3, 0, 328, 12, 328, 20);
    QVERIFY((saveWith<WAudInp>(&c, [](WAudInp *w) {
        QSpinBox *d = spin(w, "duration");
        QComboBox *coding = box(w, "coding");
        QCOMPARE(d->value(), 60);
        QCOMPARE(d->maximum(), 60);
        // Items are found by their data, which is the coding number kept in the record. Setting
        // the index is enough here, as the window follows the change without an activated signal.
        coding->setCurrentIndex(coding->findData(10));
        QCOMPARE(d->value(), 20);
        QCOMPARE(d->maximum(), 20);
        coding->setCurrentIndex(coding->findData(11));
        // Going back to coding 11 raises the maximum to 60 again but does not bring back the
        // earlier 60 ms; the value stays where the lower limit put it.
        QCOMPARE(d->value(), 20);
        QCOMPARE(d->maximum(), 60);
        coding->setCurrentIndex(coding->findData(10));
    })));
    QCOMPARE(c.coding, quint16(10));
    QCOMPARE(c.frames, quint16(1));

    // A linear record with 3 frames from a file is shown and saved as 20 ms.
    TAudInpCfg lin = inpCfg(1, 10, 3, 0, 328, 12, 328, 20);
    QVERIFY(saveWith<WAudInp>(&lin, [](WAudInp *w) { QCOMPARE(spin(w, "duration")->value(), 20); }));
    QCOMPARE(lin.frames, quint16(1));
}

void TestAudWindows::inpDurationZero()
{
    // Zero is a valid duration for input and is stored as 0 frames, not raised to 1. Output
    // differs: there 0 frames is shown as 20 ms and saved as 1.
    TAudInpCfg c = inpCfg(1, 12, 2, 0, 328, 12, 328, 20);
    QVERIFY(saveWith<WAudInp>(&c, [](WAudInp *w) { spin(w, "duration")->setValue(0); }));
    QCOMPARE(c.frames, quint16(0));
}

void TestAudWindows::inpUnknownCodingShownAsAlaw()
{
    // Coding 7 is not among the choices, so the window falls back to coding 11, and the save
    // replaces the 7. Mode and frames are valid and must come through unchanged.
    TAudInpCfg c = inpCfg(0, 7, 2, 0, 328, 12, 328, 20);
    QVERIFY(saveWith<WAudInp>(&c, [](WAudInp *w) {
        QCOMPARE(box(w, "coding")->currentText(), QObject::tr("A-Law 64 кбит/с"));
        QCOMPARE(box(w, "mode")->currentText(), QObject::tr("Постоянный"));
        QCOMPARE(spin(w, "duration")->value(), 40);
    }));
    QCOMPARE(c.coding, quint16(11));
    QCOMPARE(c.frames, quint16(2));
    QCOMPARE(c.mode, quint16(0));
}

void TestAudWindows::inpVoxOffGreysBoxes()
{
    TAudInpCfg c = inpCfg(1, 12, 1, 1, 3277, 40, 1639, 100);
    QVERIFY(saveWith<WAudInp>(&c, [](WAudInp *w) {
        const char *names[] = {"onLevel", "onTime", "offLevel", "offTime"};
        for (const char *n : names)
            QVERIFY(spin(w, n)->isEnabled());
        // 3277 / 32.767 = 100.01, shown rounded up as 101.
        QCOMPARE(spin(w, "onLevel")->value(), 101);
        box(w, "vox")->setCurrentIndex(0);
        for (const char *n : names)
            QVERIFY(!spin(w, n)->isEnabled());
        // Switching vox off disables the boxes but keeps their values, and the save below stores
        // them along with voxFlags 0.
        QCOMPARE(spin(w, "onLevel")->value(), 101);
        QCOMPARE(spin(w, "offTime")->value(), 500);
    }));
    QCOMPARE(c.voxFlags, quint16(0));
    QCOMPARE(c.voxOnLevel, quint16(3309)); // floor(101 * 32.767)
    QCOMPARE(c.voxOnTime, quint16(40));
    QCOMPARE(c.voxOffLevel, quint16(1671)); // 1639 shows as 51 mV
    QCOMPARE(c.voxOffTime, quint16(100));
}

void TestAudWindows::inpQuitAndDefaultLeaveRecord()
{
    TAudInpCfg c = inpCfg(0, 11, 3, 1, 100, 7, 50, 9);
    const TAudInpCfg before = c;
    auto *w = new WAudInp(nullptr, &c, 5);
    w->setWindowTitle(QStringLiteral("in"));
    QSignalSpy spy(w, &WAudInp::reqClose);
    click(w, QObject::tr("Сброс"));
    QCOMPARE(spin(w, "duration")->value(), 20);
    click(w, QObject::tr("Закрыть"));
    QCOMPARE(spy.count(), 1);
    QCOMPARE(spy.at(0).at(0).toString(), QStringLiteral("in"));
    QCOMPARE(spy.at(0).at(1).toBool(), false);
    delete w;
    // Neither the reset nor the close may touch a single byte of the record, although the reset
    // has already changed the controls.
    QVERIFY(std::memcmp(&c, &before, sizeof(c)) == 0);
}

void TestAudWindows::inpNameKeptBeyondLength()
{
    // A name of a device the PC does not have: the first device is stored,
    // and only the units of its length are written.
    TAudInpCfg c = inpCfg(1, 11, 1, 0, 328, 12, 328, 20);
    TAudDevName::toCfg(QStringLiteral("no such microphone"), &c.nameLen, c.name);
    // The 18 letters are followed by filler, so the 64 units read match no device and the window
    // falls back to the first one.
    c.nameLen = 500; // from a file: read as 64 units
    QVERIFY(saveWith<WAudInp>(&c, [](WAudInp *) {}));
    const QString first = firstDevice(QAudio::AudioInput);
    QCOMPARE(TAudDevName::fromCfg(c.nameLen, c.name), first);
    QCOMPARE(c.name[63], Filler);
    // With no device an empty name is stored: the length becomes 0 and no unit is written, so the
    // n of the old name is still there.
    if (first.isEmpty())
        QCOMPARE(c.name[0], quint16('n'));
}

void TestAudWindows::outLevelZeroWritesDefaults()
{
    TAudOutCfg c = filledCfg<TAudOutCfg>();
    c.flags = 1;
    c.frames = 77;
    // The windows have no control for this field, so it must pass through unchanged. The output
    // tests give it different values to show that it is kept and not set to a constant.
    c.reserved = 0x1234;
    auto *w = new WAudOut(nullptr, &c, 0);
    QVERIFY(!w->isVisible());
    delete w;
    QCOMPARE(TAudDevName::fromCfg(c.nameLen, c.name), firstDevice(QAudio::AudioOutput));
    QCOMPARE(c.flags, quint16(0));
    QCOMPARE(c.frames, quint16(12));
    QCOMPARE(c.reserved, quint16(0x1234));
}

void TestAudWindows::outDefaultsShown()
{
    TAudOutCfg c = filledCfg<TAudOutCfg>();
    c.flags = 1;
    c.frames = 3;
    c.reserved = 0x5555;
    QVERIFY(saveWith<WAudOut>(&c, [](WAudOut *w) {
        w->Default();
        QCOMPARE(box(w, "mode")->currentIndex(), 0);
        QCOMPARE(spin(w, "buffer")->value(), 240);
        QVERIFY(spin(w, "buffer")->isEnabled());
        // The limit belongs to the adaptive mode. While the mode is fixed its box is disabled and
        // rests at the widest value, 4000 ms.
        QCOMPARE(spin(w, "limit")->value(), 4000);
        QVERIFY(!spin(w, "limit")->isEnabled());
    }));
    QCOMPARE(c.flags, quint16(0));
    QCOMPARE(c.frames, quint16(12));
    QCOMPARE(c.reserved, quint16(0x5555));
}

void TestAudWindows::outModes_data()
{
    QTest::addColumn<int>("flags");
    QTest::addColumn<int>("frames");
    QTest::addColumn<int>("choose");  // mode chosen by the user, -1 none
    QTest::addColumn<int>("buffer");  // shown before the choice
    QTest::addColumn<int>("limit");
    QTest::addColumn<int>("savedFlags");
    QTest::addColumn<int>("savedFrames");
    QTest::newRow("fixed 12 kept") << 0 << 12 << -1 << 240 << 4000 << 0 << 12;
    // frames holds the buffer in fixed mode (flags 0) and the limit in adaptive mode (flags 1), in
    // steps of 20 ms. The box of the mode not in use shows 4000, so after a change of mode the
    // save stores 4000 / 20 = 200 and the old 12 is lost.
    QTest::newRow("fixed then adaptive: widest limit") << 0 << 12 << 1 << 240 << 4000 << 1 << 200;
    QTest::newRow("adaptive 25 shows 500") << 1 << 25 << -1 << 4000 << 500 << 1 << 25;
    QTest::newRow("adaptive then fixed: 4000") << 1 << 25 << 0 << 4000 << 500 << 0 << 200;
    QTest::newRow("fixed 1") << 0 << 1 << -1 << 20 << 4000 << 0 << 1;
    // The buffer box starts at 20 ms, so 0 frames shows as 20 and is saved as 1.
    QTest::newRow("fixed 0 from a file") << 0 << 0 << -1 << 20 << 4000 << 0 << 1;
}

void TestAudWindows::outModes()
{
    QFETCH(int, flags);
    QFETCH(int, frames);
    QFETCH(int, choose);
    QFETCH(int, buffer);
    QFETCH(int, limit);
    QFETCH(int, savedFlags);
    QFETCH(int, savedFrames);
    TAudOutCfg c = filledCfg<TAudOutCfg>();
    c.flags = quint16(flags);
    c.frames = quint16(frames);
    c.reserved = 0xBEEF;
    QVERIFY(saveWith<WAudOut>(&c, [&](WAudOut *w) {
        QCOMPARE(spin(w, "buffer")->value(), buffer);
        QCOMPARE(spin(w, "limit")->value(), limit);
        QCOMPARE(spin(w, "buffer")->isEnabled(), flags == 0);
        QCOMPARE(spin(w, "limit")->isEnabled(), flags == 1);
        if (choose >= 0) {
            // Goes through chooseItem because this window's reaction belongs to a choice by the
            // user, which a plain setCurrentIndex does not signal.
            chooseItem(box(w, "mode"), choose);
            QCOMPARE(spin(w, "buffer")->isEnabled(), choose == 0);
            QCOMPARE(spin(w, "limit")->isEnabled(), choose == 1);
        }
    }));
    QCOMPARE(int(c.flags), savedFlags);
    QCOMPARE(int(c.frames), savedFrames);
    QCOMPARE(c.reserved, quint16(0xBEEF));
}

void TestAudWindows::outQuit()
{
    TAudOutCfg c = filledCfg<TAudOutCfg>();
    c.frames = 9;
    const TAudOutCfg before = c;
    WAudOut w(nullptr, &c, 3);
    w.setWindowTitle(QStringLiteral("out"));
    QSignalSpy spy(&w, &WAudOut::reqClose);
    w.Default();
    w.Quit();
    QCOMPARE(spy.count(), 1);
    QCOMPARE(spy.at(0).at(1).toBool(), false);
    QVERIFY(std::memcmp(&c, &before, sizeof(c)) == 0);
}

// Reset, save and close, in that order and of the window's size; each does
// what it says through the click alone.
template <typename W, typename Cfg>
void checkButtonRow(Cfg *cfg, int width, QSpinBox *(*changed)(W *), int shownDefault)
{
    const Cfg before = *cfg;
    auto *w = new W(nullptr, cfg, 1);
    w->setWindowTitle(QStringLiteral("w"));
    QSignalSpy spy(w, &W::reqClose);
    QStringList texts;
    // findChildren returns children in the order they were added to their parent, so the list
    // below also checks the order in which the window creates its buttons.
    for (QPushButton *b : w->template findChildren<QPushButton *>()) {
        texts.append(b->text());
        QCOMPARE(b->size(), QSize(width, 23));
    }
    QCOMPARE(texts, (QStringList{QObject::tr("Сброс"), QObject::tr("Сохранить"), QObject::tr("Закрыть")}));
    click(w, QObject::tr("Сброс"));
    QCOMPARE(changed(w)->value(), shownDefault);
    click(w, QObject::tr("Закрыть"));
    QCOMPARE(spy.count(), 1);
    QCOMPARE(spy.at(0).at(1).toBool(), false);
    QVERIFY(std::memcmp(cfg, &before, sizeof(Cfg)) == 0);
    // reqClose is only a request: the window lives on until it is deleted here, so it can still
    // save after a close. The controls still hold the defaults from the reset, and those are what
    // gets stored.
    click(w, QObject::tr("Сохранить"));
    QCOMPARE(spy.count(), 2);
    QCOMPARE(spy.at(1).at(1).toBool(), true);
    QVERIFY(std::memcmp(cfg, &before, sizeof(Cfg)) != 0); // the defaults stored
    delete w;
}

void TestAudWindows::buttonRows()
{
    TAudInpCfg inp = inpCfg(0, 11, 3, 1, 100, 7, 50, 9);
    // 3 frames show as 60 ms before the reset, so reading 20 afterwards proves that the click
    // worked. For the output window below, the buffer goes from 4000 to 240.
    checkButtonRow<WAudInp>(&inp, 75, [](WAudInp *w) { return spin(w, "duration"); }, 20);
    QCOMPARE(inp.frames, quint16(1));
    TAudOutCfg out = filledCfg<TAudOutCfg>();
    out.flags = 1;
    out.frames = 25;
    checkButtonRow<WAudOut>(&out, 70, [](WAudOut *w) { return spin(w, "buffer"); }, 240);
    QCOMPARE(out.flags, quint16(0));
    QCOMPARE(out.frames, quint16(12));
}

void TestAudWindows::devNameClamps()
{
    quint16 name[64];
    // Filled with another letter, so a unit that toCfg failed to write would show up as x in the
    // comparison.
    std::fill(name, name + 64, quint16('x'));
    quint16 len = 0;
    TAudDevName::toCfg(QString(100, QChar('y')), &len, name);
    QCOMPARE(len, quint16(64));
    QCOMPARE(TAudDevName::fromCfg(len, name), QString(64, QChar('y')));
    // A length beyond the array, as a damaged record might hold, is read as 64 and never as an
    // index past the end.
    QCOMPARE(TAudDevName::fromCfg(9999, name).size(), 64);
    // The device name is cut to 64 units before comparing, so a 70-letter name still matches its
    // stored form. The single y below must not match, as a mere prefix is not enough.
    QVERIFY(TAudDevName::matches(QString(70, QChar('y')), 9999, name));
    QVERIFY(!TAudDevName::matches(QStringLiteral("y"), len, name));
}

// What the toolkit lists on Debian 12: ALSA's entries first, then the sound
// server's devices (realm "default"), or one nameless entry without a server.
QList<TAudDevList::Entry> listed(const QStringList &alsa, const QStringList &pulse)
{
    QList<TAudDevList::Entry> e;
    for (const QString &n : alsa)
        e.append({TAudDevList::AlsaRealm, n});
    for (const QString &n : pulse)
        e.append({TAudDevList::PulseRealm, n});
    return e;
}

void TestAudWindows::deviceList_data()
{
    const QStringList plugins = {"default", "lavrate", "samplerate", "speexrate", "jack", "oss",
                                 "pulse",   "speex",   "upmix",      "vdownmix",  "null"};
    // The last entry carries a plugin's name before the colon and is expected to be dropped like
    // the bare plugin name, while the two card entries stay.
    const QStringList card = {"sysdefault:CARD=PCH", "front:CARD=PCH,DEV=0", "pulse:DEVICE=x"};
    QTest::addColumn<QStringList>("alsa");
    QTest::addColumn<QStringList>("pulse");
    QTest::addColumn<QString>("serverDefault");
    QTest::addColumn<QString>("backend");
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("shown"); // what the device box selects for the stored name

    QTest::newRow("server answers: its devices, its default first")
        << plugins << QStringList{"testsink", "headset"} << "headset" << "PulseAudio"
        << QStringList{"headset", "testsink"} << "testsink" << "testsink";
    QTest::newRow("server answers: an ALSA name stored is shown as the first device")
        << plugins << QStringList{"testsink"} << "testsink" << "PulseAudio" << QStringList{"testsink"}
        << "default" << "testsink";
    // Here default stands after the card entries in the input and must come out first. The
    // nameless server entry does not count as a server, so the ALSA list is used.
    QTest::newRow("no server: ALSA's devices without its plugins, its default first")
        << (card + plugins) << QStringList{""} << "" << "ALSA"
        << QStringList{"default", "sysdefault:CARD=PCH", "front:CARD=PCH,DEV=0"} << "front:CARD=PCH,DEV=0"
        << "front:CARD=PCH,DEV=0";
    QTest::newRow("no server: a plugin's name stored is shown as the first device")
        << plugins << QStringList{""} << "" << "ALSA" << QStringList{"default"} << "lavrate" << "default";
    QTest::newRow("no server: a server's name stored is shown as the first device")
        << (card + plugins) << QStringList{""} << "" << "ALSA"
        << QStringList{"default", "sysdefault:CARD=PCH", "front:CARD=PCH,DEV=0"} << "testsink" << "default";
    QTest::newRow("nothing at all") << QStringList{} << QStringList{} << "" << "ALSA" << QStringList{} << "x" << "";
}

void TestAudWindows::deviceList()
{
    QFETCH(QStringList, alsa);
    QFETCH(QStringList, pulse);
    QFETCH(QString, serverDefault);
    QFETCH(QString, backend);
    QFETCH(QStringList, names);
    QFETCH(QString, stored);
    QFETCH(QString, shown);
    const QList<TAudDevList::Entry> entries = listed(alsa, pulse);
    const QString realm = TAudDevList::backend(entries);
    QCOMPARE(TAudDevList::backendName(realm), backend);
    const QStringList got = TAudDevList::names(entries, realm, serverDefault);
    QCOMPARE(got, names);
    // The device box of the settings windows on that list.
    QComboBox box;
    box.addItems(got);
    // The stored name takes the same route as in a record: toCfg writes its length and units, and
    // select looks for them in the box.
    quint16 len = 0, name[TAudDevName::MaxUnits] = {};
    TAudDevName::toCfg(stored, &len, name);
    TAudDevName::select(&box, len, name);
    QCOMPARE(box.currentText(), shown);
}

// ALSA's devices as listed from ALSA's hints are the toolkit's ALSA devices,
// name for name and in its order, so names stored from its list still match.
// (Last: the toolkit's list loads its PulseAudio plugin into this process.)
void TestAudWindows::alsaNamesAsTheToolkits()
{
    const TAudAlsaList::Lists ours = TAudAlsaList::list();
    for (const QAudio::Mode mode : {QAudio::AudioOutput, QAudio::AudioInput}) {
        QStringList toolkit;
        for (const QAudioDeviceInfo &d : QAudioDeviceInfo::availableDevices(mode))
            if (d.realm() == TAudDevList::AlsaRealm)
                toolkit << d.deviceName();
        // Comparing whole lists checks order and duplicates as well as names. The order matters
        // because the first device is the fallback for a stored name that is not found.
        QCOMPARE(mode == QAudio::AudioOutput ? ours.outputs : ours.inputs, toolkit);
    }
}

// Supplies main with the application object that widgets need. The moc file included after it is
// required because a class with Q_OBJECT is defined in this source file and not in a header.
QTEST_MAIN(TestAudWindows)
#include "tst_audwindows.moc"
