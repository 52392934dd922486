#pragma once

#include <cstddef>
#include <cstdint>

// Body of the USB link's reply fuzz target. The link's transport, its
// identification, report, trace and monitor polls, its configuration read
// and write, the SPI flash, MCU and boot-mode loads run in the calling
// thread against the simulated controller, whose every reply on endpoint
// 0x81 the input changes, whose monitor endpoint 0x82 delivers and whose
// boot endpoint 0x06 takes what the input gives. Needs a QCoreApplication.
// Each input starts on a freshly connected NT controller whose flash holds a
// good configuration. A broken invariant aborts.
//
// Input: steps, each a step byte (modulo UsbFuzzSteps, see TUsbFuzzStep) and
// an argument byte, followed by what the replies of its commands take from
// the input, in the order the link sends them.
//
// A reply: a form byte; bit 0 Id replaced (2 bytes follow), bit 1 Op (1),
// bit 2 Ch (1), bit 3 RdS (2), bit 4 only the next byte's number of bytes
// arrive; bits 5-6: 0 the controller's own data, else a length byte n and
// n, 4n or 8n data bytes. Past the input's end every reply is the
// controller's own. A monitor read: a length byte n and 4n bytes, 0xFF an
// I/O error. A boot piece written: a byte, 0xFF an I/O error, 0xFE a
// time-out, bit 7 only its low 6 bits of bytes taken, else the piece taken.
enum TUsbFuzzStep : uint8_t {
    UsbStepCheck,        // device-change check
    UsbStepIdent,        // identification
    UsbStepGeneral,      // general report
    UsbStepResetGeneral, // its reset
    UsbStepPort,         // port report (argument: port modulo 3)
    UsbStepResetPort,    // its reset (the same)
    UsbStepNet,          // network report
    UsbStepResetNet,     // its reset
    UsbStepNetCh,        // network channel report (argument: channel modulo 9)
    UsbStepResetNetCh,   // its reset (the same)
    UsbStepTrace,        // trace select (argument: mask) and up to four polls
    UsbStepMonitor,      // monitor switch (argument: channel * 2 + on) and up to four reads
    UsbStepConfigRead,   // configuration read
    UsbStepConfigWrite,  // configuration write of the edition's image (argument: bit 0 the other edition's)
    UsbStepMode,         // service mode 0, 9 or 10 (argument modulo 3)
    UsbStepLive,         // live test (argument: data length, then the data)
    UsbStepFlash,        // SPI flash load of 1 + argument * 8 bytes
    UsbStepMcu,          // MCU load of 1 + argument * 8 bytes
    UsbStepBoot,         // boot-mode load of argument * 16 bytes, the link closed before and connected after
    UsbStepLate,         // 1 + argument modulo 3 replies come late, then a general report and an identification
    UsbStepEdition,      // the controller becomes LT (argument bit 0 clear) or NT, connected again on its own replies
    UsbFuzzSteps
};

void fuzzUsbReplies(const uint8_t *data, size_t size);
