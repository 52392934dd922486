#pragma once

#include <cstddef>
#include <cstdint>

// Body of the USB link's reply fuzz target. The link's transport, its
// identification, report, trace and monitor polls and its configuration read
// run in the calling thread against the simulated controller, whose every
// reply on endpoint 0x81 the input changes, and whose monitor endpoint 0x82
// delivers what the input gives. Needs a QCoreApplication. Each input starts
// on a freshly connected NT controller. A broken invariant aborts.
//
// Input: steps, each a step byte followed by what the replies of its commands
// take from the input, in the order the link sends them. Step byte modulo
// 12: device-change check, identification, general report, its reset, port
// report (selector: step byte / 16 modulo 3), network report, network channel
// report (step byte / 16 modulo 9), trace select (mask: next byte) and up to
// four polls, monitor switch (channel: step byte / 16, on: next byte bit 0)
// and up to four reads, configuration read, service mode (0, 9 or 10 by step
// byte / 16 modulo 3), live test (next byte: data length).
//
// A reply: a form byte; bit 0 Id replaced (2 bytes follow), bit 1 Op (1),
// bit 2 Ch (1), bit 3 RdS (2), bit 4 only the next byte's number of bytes
// arrive; bits 5-6: 0 the controller's own data, else a length byte n and
// n, 4n or 8n data bytes. Past the input's end every reply is the
// controller's own. A monitor read: a length byte n and 4n bytes, 0xFF an
// I/O error.
void fuzzUsbReplies(const uint8_t *data, size_t size);
