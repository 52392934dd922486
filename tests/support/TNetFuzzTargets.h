#pragma once

#include <cstddef>
#include <cstdint>

// Bodies of the network engine's fuzz targets: each takes one arbitrary
// input and must neither crash nor break an invariant (it aborts on one).
// Shared by the libFuzzer entry points and the bounded random test.

// The input is an XCMP byte stream from the controller, cut into segments
// whose sizes come from the input itself.
void fuzzNetXcmpStream(const uint8_t *data, size_t size);

// The input is a sequence of datagrams read from one service socket (each
// a length byte, then its bytes): RTP and RTCP of the channel's services.
// Audio delivered is decoded as the audio engine does, TMS payloads are read
// by a text-message client as the panels' is.
void fuzzNetDatagrams(const uint8_t *data, size_t size);
