#pragma once

#include <QFile>
#include <QString>
#include <QTextStream>

struct TDevTraceRec;

// The trace window's output file: text lines or a classic PCAP capture
// (little-endian, microsecond stamps, link type Ethernet). The kind comes
// from the path: ".txt" anywhere, in any case, else ".pcap" anywhere.
class TTraceFile
{
public:
    enum Kind { None, Text, Pcap };
    enum : int { PcapHeaderSize = 24, PacketHeaderSize = 16 };
    enum : quint32 { PcapMagic = 0xA1B2C3D4u, SnapLen = 65536, LinkEthernet = 1 };

    TTraceFile();
    ~TTraceFile();
    TTraceFile(const TTraceFile &) = delete;
    TTraceFile &operator=(const TTraceFile &) = delete;

    static Kind kindOf(const QString &path);

    // Creates or empties the file; false when the path names no kind or the
    // file cannot be opened (nothing is created for a path of no kind).
    bool open(const QString &path);
    // Writes buffered text out, then closes; the name is cleared.
    void close();
    bool isOpen() const { return kind != None; }
    // The records' lines are written (a text file).
    bool takesLines() const { return kind == Text; }
    QString fileName() const { return file.fileName(); }

    // One record: its line (text) or packet header and bytes (PCAP).
    void write(const TDevTraceRec &rec, const QString &line);

private:
    QFile file;
    QTextStream text;
    Kind kind = None;
};
