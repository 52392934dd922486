#pragma once

#include <cstddef>
#include <cstdint>

// Body of the configuration file fuzz target. Needs a QApplication. One main
// window lives for the whole run at the highest service level, its audio
// engine cut off (the terminal settings it would open devices with are
// compared with the image instead). Each input is written to a file and read
// by the documents' reader as Open does; a file taken must be held byte for
// byte, a refused one must leave both documents as they were; then the
// window of every leaf of the loaded tree is opened on it and closed in
// turn, and the configuration closed again.
//
// Input: a control byte, then the file. Control bit 0: the file CRC as given
// (else set to match the bytes); bit 1: the file read a second time, the
// replace question answered by bit 2 (0 "Да", 1 "Нет").
void fuzzConfigFile(const uint8_t *data, size_t size);
