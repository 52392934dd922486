#pragma once

// What a service level unlocks. Levels are not cumulative: each of 2 to 9
// unlocks its own group and level 10 all of them with a few of its own.
enum class TLevelFeature {
    None,           // unlocked at every level
    Firmware,       // firmware load task items and action (2, 9, 10)
    BoardId,        // identity load task item, identity editing (3, 10)
    NetPages,       // extra IP channel pages, second PHY tab (4, 10)
    Trace,          // trace tree items (5, 10)
    CoderExtras,    // extra decoder and encoder controls (6, 10)
    RadioExtras,    // extra radio port parameters (7, 10)
    PanelExtra,     // extra element of the DM radio panel (8, 10)
    NoVersionCheck, // the link skips firmware and version checks (9, 10)
    Full            // level 10 only: ARP, MAC, codec items, detailed link log
};

// The task items of the controller tree, in tree order.
struct TTaskItems
{
    bool read = false;
    bool write = false;
    bool dsp = false;
    bool mcu = false;
    bool id = false;
};

// Header only: the windows of every library ask it.
class TLevels
{
public:
    enum { User = 1, Highest = 10 };

    // Whether level unlocks feature f.
    static bool unlocks(int level, TLevelFeature f)
    {
        if (f == TLevelFeature::None || level == Highest)
            return true;
        switch (f) {
        case TLevelFeature::Firmware: return level == 2 || level == 9;
        case TLevelFeature::BoardId: return level == 3;
        case TLevelFeature::NetPages: return level == 4;
        case TLevelFeature::Trace: return level == 5;
        case TLevelFeature::CoderExtras: return level == 6;
        case TLevelFeature::RadioExtras: return level == 7;
        case TLevelFeature::PanelExtra: return level == 8;
        case TLevelFeature::NoVersionCheck: return level == 9;
        default: return false;
        }
    }
    // Whether level is one the main window may take (1 to 10).
    static bool valid(int level) { return level >= User && level <= Highest; }
    // The task items offered at level with the link state and a controller
    // configuration loaded or not.
    static TTaskItems taskItems(int level, bool connected, bool loaded)
    {
        TTaskItems t;
        t.dsp = unlocks(level, TLevelFeature::Firmware);
        if (!connected)
            return t;
        t.read = true;
        t.mcu = t.dsp;
        if (loaded) {
            t.write = true;
            t.id = unlocks(level, TLevelFeature::BoardId);
        }
        return t;
    }
};
