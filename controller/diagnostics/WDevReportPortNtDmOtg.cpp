/*
 * Builds a grid with one row per event and one column per host channel, read from the same channel
 * records as the CDC page, past the three values shown there.
 */
#include "controller/diagnostics/WDevReportPortNtDmOtg.h"

#include "ui/TDialogParts.h"

WDevReportPortNtDmOtg::WDevReportPortNtDmOtg(QWidget *parent, int level, quint8 id) : WDevReportPortPage(parent, level, id)
{
    setObjectName(QStringLiteral("OTG"));
    auto bold = [](const char *t) { return TDialogParts::bold(QLatin1String(t)); };
    QList<CellRow> rows{{bold("REG/CH"), {{Fixed, bold("CTRL"), 0}, {Fixed, bold("IRQ"), 0},
                                           {Fixed, bold("RXD"), 0}, {Fixed, bold("TXD"), 0}}}};
    // Event values 3..12 of a channel record; NAK (12) is shown above NYET (11).
    const struct
    {
        // The value is the index of a 32-bit counter within the channel record, not a byte offset:
        // NAK, 12, lies 48 bytes into it.
        const char *name;
        int value;
    } events[] = {{"AHBERR", 3}, {"ACK", 4},   {"XFRC", 5}, {"STALL", 6}, {"FRMOR", 7},
                  {"DTERR", 8},  {"BBERR", 9}, {"XERR", 10}, {"NAK", 12},  {"NYET", 11}};
    for (const auto &e : events) {
        CellRow r{QLatin1String(e.name), {}};
        for (int c = 0; c < Channels; ++c)
            r.cells.append({Unsigned, QString(), ChannelsAt + ChannelSize * c + 4 * e.value});
        rows.append(r);
    }
    // Five shares, one for the caption and one for each of the four channel columns; the header
    // row must have as many cells.
    buildGrid(rows, {0.6, 0.15, 0.15, 0.15, 0.15}, QStringLiteral("OTG"));
}
