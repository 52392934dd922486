#pragma once

#include <QtTest>
#include <cmath>

#include "terminal/pulse_server.h"

// The sound servers the audio tests run on, one row each: the server and
// the level of a tone at its sink's monitor to the level played.
class TSoundServerRows
{
public:
    // In a test's _data function: the columns and the rows.
    static void add()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<double>("monitorGain");
        QTest::newRow("PulseAudio") << int(TPulseServer::Kind::Pulse) << 1.0;
        // Its monitor plays a mono tone about 3 dB louder.
        QTest::newRow("pipewire-pulse") << int(TPulseServer::Kind::PipeWire) << std::sqrt(2.0);
    }

    // In the test: the current row's server and gain. The server is read
    // as well from any table with this "kind" column.
    static TPulseServer::Kind fetchKind()
    {
        QFETCH(int, kind);
        return TPulseServer::Kind(kind);
    }
    static double fetchMonitorGain()
    {
        QFETCH(double, monitorGain);
        return monitorGain;
    }
};
