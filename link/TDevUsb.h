#pragma once

#include <QtGlobal>

// The controller on the bus and the link's transfer limits and time-outs.
struct TDevUsb
{
    enum : int {
        VendorId = 0x0451,
        ProductId = 0x9001,
        ConfigNormal = 2,
        ConfigBoot = 1,
        Interface = 0,
        EpCmdOut = 0x01,
        EpCmdIn = 0x81,
        EpMonitorIn = 0x82,
        EpBootOut = 0x06,
        ProductBufSize = 20
    };
    static constexpr const char *ProductName = "VELT K-516A";

    // Command buffer: 8-byte header and up to 1528 data bytes.
    enum : int {
        CmdBufSize = 1536,
        HeaderSize = 8,
        CmdDataMax = CmdBufSize - HeaderSize,
        MonitorBufSize = 1024
    };

    // Transfer time-outs.
    static const int CmdTimeoutMs = 1000;
    static const int RawTimeoutMs = 5000;    // transfer-size query, MCU tunnel
    static const int TraceReadTimeoutMs = 100;
    static const int MonitorTimeoutMs = 100;
    static const int BootTimeoutMs = 1000;

    // After a reply read timed out, the next command first reads what is
    // waiting on the reply endpoint (a late reply) and drops it.
    static const int DrainTimeoutMs = 20;
    static const int DrainReadsMax = 8;
    // A link brought back by its own check after a loss is checked again
    // after the next loss only once it has answered this many replies (or
    // after the next device change).
    static const int RelinkRearmReplies = 16;

    // libusb 0.1 on Linux returns negative errno values.
    enum : int { UsbErrIo = -5, UsbErrNoDevice = -19, UsbErrTimeout = -110 };

    // Link behaviour by service mode.
    static const quint32 ModeNoVersionCheck = 9;  // 9 and 10 skip the checks
    static const quint32 ModeVerbose = 10;        // 10 also logs details
};
