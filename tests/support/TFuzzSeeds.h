#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

class TK526;

// Seed inputs of the fuzz targets, made from the wire formats with the
// program's own encoders where it has them (XCMP maker broadcasts, TMS
// frames, RTP headers, RTCP sender reports, configuration images) and laid
// out in each target's input format. Kept in tests/<area>/corpus/<target>/.
struct TFuzzSeed
{
    QString target;   // e.g. "fuzz_netxcmp"
    QString name;     // file name in the target's corpus
    QByteArray bytes;
};

// The folder of tests/ holding the target's source and corpus.
QString fuzzArea(const QString &target);

// XCMP stream, datagrams, panel messages, USB replies, report and trace records.
QList<TFuzzSeed> fuzzWireSeeds();

// .kcd images of a new configuration of each edition and a .tcd image of a
// new terminal configuration, made by the window's own new-configuration
// commands (the board's date fixed, so the images do not change by day),
// as files the documents' writer makes.
QList<TFuzzSeed> fuzzConfigFileSeeds(TK526 &w);
