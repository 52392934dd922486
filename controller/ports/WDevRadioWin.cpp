/*
 * Edits a port record through a fixed mode page and a set of further pages that is rebuilt
 * whenever the mode changes. All pages load from and store into one private copy of the record;
 * the caller's record changes only when Save succeeds or the window is built at level 0. Slot 0 of
 * pages holds the mode page and the others fill up from slot 1 without gaps, so loops may stop at
 * the first null.
 */
#include "controller/ports/WDevRadioWin.h"

#include <QTabWidget>
#include <cstring>

#include "controller/ports/WDevRadioMode.h"
#include "ui/TLevels.h"

namespace {
// Pages after the first of a set are tabs only at these levels.
bool showsLaterPages(int level)
{
    return TLevels::unlocks(level, TLevelFeature::RadioExtras);
}
}

WDevRadioWin::WDevRadioWin(TK526 *main, quint8 *port, quint8 n, quint8 level, const Edition &ed)
    : WDevPageWindow(main, QStringLiteral(":/images/radio_port.png")), ed(ed), n(n), port(port),
      copy(reinterpret_cast<const char *>(port), ed.size), level(level)
{
    WDevRadioMode *mode = ed.modePage(tabs(), level, n);
    pages[0] = mode;
    tabs()->addTab(mode, mode->objectName());
    if (level == 0) {
        mode->getCfg(rec());
        std::memcpy(port, copy.constData(), size_t(ed.size));
        finishConstruction(level);
        return;
    }
    mode->setCfg(rec());
    // The signal is connected only afterwards, so the first page set has to be built by this
    // direct call. The loop below then replaces the defaults that setMode left in the pages with
    // the record's values.
    setMode(mode->mode());
    connect(mode, &WDevRadioMode::chgMode, this, &WDevRadioWin::setMode);
    for (int i = 1; i < MaxPages && pages[i]; ++i)
        pages[i]->setCfg(rec());
    finishConstruction(level);
}

WDevRadioWin::~WDevRadioWin()
{
    // clear() only takes the pages out of the tabs; deleting them is left to the loop, which also
    // reaches pages that never became tabs.
    tabs()->clear();
    for (WDevRadioPage *&p : pages) {
        delete p;
        p = nullptr;
    }
}

WDevRadioMode *WDevRadioWin::modePage() const
{
    return static_cast<WDevRadioMode *>(pages[0]);
}

void WDevRadioWin::clearPages()
{
    for (int i = 1; i < MaxPages; ++i) {
        if (!pages[i])
            continue;
        const int t = tabs()->indexOf(pages[i]);
        if (t >= 0)
            tabs()->removeTab(t);
        delete pages[i];
        pages[i] = nullptr;
    }
}

void WDevRadioWin::setMode(uchar mode)
{
    clearPages();
    const PageSet *set = nullptr;
    for (const PageSet &s : ed.sets)
        if (s.mode == mode)
            set = &s;
    if (!set)
        return;
    // Slot 0 is taken, so at most MaxPages - 1 pages of a set are made.
    for (int k = 0; k < set->pages.size() && k + 1 < MaxPages; ++k) {
        WDevRadioPage *p = set->pages.at(k)(tabs(), level, n);
        if (k == 0 && set->named)
            p->setObjectName(tr("Параметры"));
        pages[k + 1] = p;
        if (k == 0 || showsLaterPages(level))
            tabs()->addTab(p, p->objectName());
        else
            p->hide();
        // After a mode change the new pages show defaults, not the record's values.
        p->setDefault();
    }
}

void WDevRadioWin::Save()
{
    // Pages without a tab are stored too. If one page refuses, the earlier ones have already
    // changed the copy, but the port record is still untouched.
    for (int i = 0; i < MaxPages && pages[i]; ++i) {
        if (!pages[i]->getCfg(rec())) {
            warnInvalid();
            return;
        }
    }
    std::memcpy(port, copy.constData(), size_t(ed.size));
    saved();
}

void WDevRadioWin::Default()
{
    // Starts at 1: the mode page keeps its values, so the page set stays as it is.
    for (int i = 1; i < MaxPages && pages[i]; ++i)
        pages[i]->setDefault();
}
