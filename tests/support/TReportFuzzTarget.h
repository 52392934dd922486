#pragma once

#include <cstddef>
#include <cstdint>

// Body of the report and trace record fuzz target. The simulated controller
// answers the report and trace commands with what the input gives; the
// link's report and trace polls put its replies into their FIFOs, from which
// the general, port, network and network channel report windows and the
// trace window (view, text or PCAP file) take them, as in the program. Each
// window is opened, started and polled through its own signals. Needs a
// QApplication. Each input starts on a freshly connected controller, with
// no window open. A broken invariant aborts.
//
// Input: a set-up byte (bit 0 service level 10, else 1; bit 1 an LT
// controller; bits 2-3 the trace file: 1 text, 2 PCAP, else none; bit 4 the
// trace view off), then steps, each a kind byte (modulo ReportFuzzKinds), an
// argument byte and the replies its commands take, in the order the link
// sends them. A reply: a big-endian length (bounded by ReplyMax) and that
// many wire bytes. Past the input's end every reply is the controller's own.
enum TReportFuzzKind : uint8_t {
    ReportKindGeneral,   // general report: three replies (NT) or two (LT)
    ReportKindPort,      // port report (argument bit 0: the port): one reply
    ReportKindNet,       // network report: one reply
    ReportKindNetCh,     // channel report (argument modulo 8): two replies
    ReportKindTrace,     // trace: argument bits 0-3 the channels ticked, bits 4-5 one to four polls, a reply each
    ReportKindEdition,   // the controller becomes LT (argument bit 0 clear) or NT, connected again
    ReportFuzzKinds
};

enum : int {
    ReportSetupFull = 0x01,
    ReportSetupLt = 0x02,
    ReportSetupText = 0x04,
    ReportSetupPcap = 0x08,
    ReportSetupNoView = 0x10,
    ReportReplyMax = 1528,   // the data of one command buffer
};

void fuzzReportRecords(const uint8_t *data, size_t size);
