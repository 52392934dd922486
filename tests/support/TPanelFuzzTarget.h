#pragma once

#include <cstddef>
#include <cstdint>

// Body of the radio panels' fuzz target, shared by the libFuzzer entry point
// and the bounded random test. Needs a QApplication. The terminal dock runs
// at service level 10 with one channel per panel class; each input opens the
// four panels by maker broadcasts, makes them ready and up, then feeds every
// channel the XCMP messages and TMS frames the input describes and closes
// the panels again. A broken invariant or a Qt warning aborts, the
// machine's font notes aside (fuzzWarningsFatal).
//
// Input: records of a kind byte, a length byte and that many bytes (fewer
// at the end of the input). Kind modulo 11: display reply, display
// broadcast, indicator reply, indicator broadcast, transmit control, model
// reply, maker broadcast, a raw message, time passing (every running timer
// of the panels fires), PTT, a TMS frame (its CRC made to match the bytes).
// With bit 7 of the kind set, the message's body after its 2-byte head is
// the record's bytes unchanged, and a TMS frame is the bytes as given.
void fuzzPanelXcmp(const uint8_t *data, size_t size);
