/*
 * Writes trace records as text lines or PCAP packets, depending on the kind that open() takes from
 * the path. open() closes an earlier file first and sets the kind only once the new one is open,
 * so write() does nothing after a failure or close().
 */
#include "controller/diagnostics/TTraceFile.h"

#include <cstring>

#include "controller/diagnostics/TDevTraceRec.h"

namespace {
// Host byte order, which PCAP readers tell from the magic number.
void put16(char *p, quint16 v) { std::memcpy(p, &v, 2); }
void put32(char *p, quint32 v) { std::memcpy(p, &v, 4); }
}

TTraceFile::TTraceFile() = default;

TTraceFile::~TTraceFile()
{
    close();
}

TTraceFile::Kind TTraceFile::kindOf(const QString &path)
{
    // Tested first, so "a.pcap.txt" and "a.txt.pcap" are both text.
    if (path.contains(QLatin1String(".txt"), Qt::CaseInsensitive))
        return Text;
    if (path.contains(QLatin1String(".pcap"), Qt::CaseInsensitive))
        return Pcap;
    return None;
}

bool TTraceFile::open(const QString &path)
{
    close();
    const Kind k = kindOf(path);
    if (k == None)
        return false;
    file.setFileName(path);
    QIODevice::OpenMode mode = QIODevice::WriteOnly | QIODevice::Truncate;
    // Not for PCAP, where line-end translation would corrupt binary data.
    if (k == Text)
        mode |= QIODevice::Text;
    if (!file.open(mode)) {
        file.setFileName(QString());
        return false;
    }
    kind = k;
    if (kind == Text) {
        text.setDevice(&file);
        return true;
    }
    char h[PcapHeaderSize];
    put32(h, PcapMagic);
    put16(h + 4, 2);
    put16(h + 6, 4);
    put32(h + 8, 0);     // time zone: stamps are local already
    put32(h + 12, 0);    // accuracy
    put32(h + 16, SnapLen);
    put32(h + 20, LinkEthernet);
    file.write(h, sizeof h);
    return true;
}

void TTraceFile::close()
{
    if (kind == Text) {
        // Buffered lines must reach the file before it is closed below.
        text.flush();
        text.setDevice(nullptr);
    }
    if (file.isOpen())
        file.close();
    file.setFileName(QString());
    kind = None;
}

void TTraceFile::write(const TDevTraceRec &rec, const QString &line)
{
    if (kind == Text) {
        text << line << '\n';
        return;
    }
    if (kind != Pcap)
        return;
    char h[PacketHeaderSize];
    put32(h, rec.seconds);
    put32(h + 4, rec.micros);
    // Captured and original length are equal because packets are written whole.
    put32(h + 8, quint32(rec.size));
    put32(h + 12, quint32(rec.size));
    file.write(h, sizeof h);
    if (rec.size > 0)
        file.write(reinterpret_cast<const char *>(rec.data), rec.size);
}
