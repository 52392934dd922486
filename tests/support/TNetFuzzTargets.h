#pragma once

#include <cstddef>
#include <cstdint>

// Bodies of the network engine's fuzz targets: each takes one arbitrary
// input and must neither crash nor break an invariant (it aborts on one).
// Shared by the libFuzzer entry points and the bounded random test. Both
// run the engines and the terminal dock on the loopback (TEngineFuzzRig)
// and need a QApplication.

// Byte 0: bits 5..0 the segment size less one, bits 7..6 the class of the
// panel opened first; the rest is an XCMP byte stream from the controller,
// written in segments of that size.
void fuzzNetXcmpStream(const uint8_t *data, size_t size);

// A DM panel open, the input is a sequence of datagrams from the
// controller's RTP port to the services' socket, each a kind byte, a length
// byte (in units of 7 bytes) and its bytes. Kind bit 0: the CRC of an audio
// or text-message payload made to match the bytes; bit 1: the controller's
// port refused a datagram the engine sent just before. SSRC 0x01020300 + s
// stands for service s's own.
void fuzzNetDatagrams(const uint8_t *data, size_t size);
