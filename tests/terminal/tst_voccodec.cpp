/*
 * Checks a voice encoder and decoder at the level of exact bytes and samples. Audio goes in as
 * 160-sample frames, the encoder gathers them into packets, and an Add call returns the packet
 * length, or 0 while nothing is ready. Linear packets start with a two-byte CRC followed by a bit
 * stream of marker, rate code and samples; A-law and mu-law packets are bare code bytes. Expected
 * bytes are mostly written out by hand or taken from a reference table, so that matching errors in
 * encoder and decoder cannot cancel out. An encoder has to be configured and set running before it
 * yields packets.
 */
#include <QtTest>

#include <cstring>
#include <vector>

#include "link/TCrc16.h"
#include "terminal/engine/TAudInpCfg.h"
#include "terminal/engine/TG711.h"
#include "terminal/engine/TVocDec.h"
#include "terminal/engine/TVocEnc.h"
#include "terminal/engine/TVocRate.h"

#include "g711_reference.h"

namespace {

// One block of audio as the encoder takes it. The constructor is explicit so that a plain number
// is not silently turned into a frame.
struct Frame
{
    qint16 s[160];
    explicit Frame(qint16 v = 0) { std::fill(s, s + 160, v); }
};

// Mode, coding and frames: the last three fields of TAudInpCfg.
void configure(TVocEnc &enc, quint16 mode, quint16 coding, quint16 frames)
{
    // Zero-initialised, so the fields not set here have a defined value.
    TAudInpCfg cfg{};
    cfg.mode = mode;
    cfg.coding = coding;
    cfg.frames = frames;
    // Only the address of mode is passed, so the encoder reaches coding and frames through their
    // position after it; the field order in TAudInpCfg matters. cfg is a local, so the pointer is
    // good only during the call.
    enc.SetCfg(&cfg.mode);
}

// Copies the bytes out, so the result stays unchanged when the encoder builds its next packet.
QByteArray packet(const TVocEnc &enc, quint16 len)
{
    return QByteArray(reinterpret_cast<const char *>(enc.Packet()), len);
}

QByteArray zeroSpurtPacket(bool first)
{
    // 323 bytes are 2 of CRC and 321 of bit stream: 5 header bits and 160 samples of 16 bits make
    // 2565 bits, padded with 3 zero bits to 2568.
    QByteArray p(323, '\0');
    // CRC high byte, CRC low byte, then the header. 0xD0 is marker 1, code 1010 and three sample
    // bits; 0x50 is the same with marker 0. The CRC covers the marker, so its bytes differ too.
    // They are literals to pin the checksum without calling TCrc16.
    const quint8 head[3] = {quint8(first ? 0x32 : 0xB5), quint8(first ? 0x55 : 0xBA),
                            quint8(first ? 0xD0 : 0x50)};
    std::memcpy(p.data(), head, 3);
    return p;
}

// Returns the number of samples decoded; 0 means that nothing in the packet was played.
quint16 decodeLin(TVocDec &dec, const QByteArray &p)
{
    return dec.DecodeLin(reinterpret_cast<const quint8 *>(p.constData()), quint16(p.size()));
}

// A linear packet around the given frame bits, with a correct CRC.
QByteArray linearPacket(const QByteArray &payload)
{
    const TCrc16 crc;
    // The CRC runs over the payload alone and goes out high byte first. An empty payload gives a
    // packet of just the two CRC bytes.
    const quint16 c = crc.crc16(reinterpret_cast<const quint8 *>(payload.constData()),
                                unsigned(payload.size()));
    QByteArray p;
    p.append(char(c >> 8));
    p.append(char(c & 0xFF));
    p.append(payload);
    return p;
}

} // namespace

// Each slot creates its own encoder and decoder, so no open packet or spurt state carries over
// from one test to another.
class TestVocCodec : public QObject
{
    Q_OBJECT
private slots:
    void rateTable_data();
    void rateTable();
    void g711Values_data();
    void g711Values();
    void g711DecodeMatchesReference();
    void g711EncodeMatchesReference();
    void g711TablesMatchLaws();
    void linearZeroFrames_data();
    void linearZeroFrames();
    void linearAnyBitChangeRejected();
    void linearRoundTrip();
    void packetSizes_data();
    void packetSizes();
    void g711RoundTripPackets();
    void pttGating();
    void continuousModeIgnoresPtt();
    void pauseKeepsOpenPacket();
    void setCfgAbandonsPacket();
    void codingOutsideTableStaysInCapacity_data();
    void codingOutsideTableStaysInCapacity();
    void decodeG711Limits_data();
    void decodeG711Limits();
    void decodeLinHostile_data();
    void decodeLinHostile();
    void decodeLinOtherCodes();
};

void TestVocCodec::rateTable_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<int>("bits");
    // The index is the rate code. Code 10 is linear: 5 + 160 * 16 = 2565. Codes 11 and 12 are
    // A-law and mu-law: 160 * 8 = 1280.
    const int bits[] = {0, 120, 120, 144, 160, 220, 236, 300, 352, 364, 2565, 1280, 1280};
    for (int c = 0; c < 13; ++c)
        QTest::addRow("code %d", c) << c << bits[c];
    // Codes past the end of the table must give 0, up to the largest quint16.
    QTest::newRow("13 outside") << 13 << 0;
    QTest::newRow("15 outside") << 15 << 0;
    QTest::newRow("65535 outside") << 65535 << 0;
}

void TestVocCodec::rateTable()
{
    QFETCH(int, code);
    QFETCH(int, bits);
    QCOMPARE(int(TVocRate::frameBits(quint16(code))), bits);
}

void TestVocCodec::g711Values_data()
{
    QTest::addColumn<bool>("alaw");
    QTest::addColumn<int>("sample");
    QTest::addColumn<int>("code");
    QTest::addColumn<int>("decoded"); // of code; -99999 when not given
    // Lies outside the qint16 range, so it cannot be mistaken for a decoded sample.
    const int none = -99999;
    // A-law has no code for zero: 0 decodes to 8 and -1 to -8. In mu-law both 0xFF and 0x7F decode
    // to 0.
    QTest::newRow("A 0") << true << 0 << 0xD5 << 8;
    QTest::newRow("A -1") << true << -1 << 0x55 << -8;
    QTest::newRow("A 16") << true << 16 << 0xD4 << none;
    QTest::newRow("A 1000") << true << 1000 << 0xFA << 1008;
    QTest::newRow("A -1000") << true << -1000 << 0x7A << none;
    QTest::newRow("A 32767") << true << 32767 << 0xAA << 32256;
    QTest::newRow("A -32768") << true << -32768 << 0x2A << -32256;
    QTest::newRow("u 0") << false << 0 << 0xFF << 0;
    QTest::newRow("u -1") << false << -1 << 0x7F << 0;
    QTest::newRow("u 7") << false << 7 << 0xFE << 8;
    QTest::newRow("u -8") << false << -8 << 0x7E << none;
    QTest::newRow("u 1000") << false << 1000 << 0xCE << 988;
    QTest::newRow("u 32767") << false << 32767 << 0x80 << 32124;
    QTest::newRow("u -32768") << false << -32768 << 0x00 << -32124;
}

void TestVocCodec::g711Values()
{
    QFETCH(bool, alaw);
    QFETCH(int, sample);
    QFETCH(int, code);
    QFETCH(int, decoded);
    const qint16 x = qint16(sample);
    QCOMPARE(int(alaw ? TG711::alaw(x) : TG711::mulaw(x)), code);
    if (decoded != -99999)
        QCOMPARE(int(alaw ? TG711::alawToLin(quint8(code)) : TG711::mulawToLin(quint8(code))), decoded);
}

void TestVocCodec::g711DecodeMatchesReference()
{
    // The counter is an int because a quint8 would wrap from 255 to 0 and the loop would not end.
    for (int c = 0; c < 256; ++c) {
        QCOMPARE(TG711::alawToLin(quint8(c)), refAlawDecode[c]);
        QCOMPARE(TG711::mulawToLin(quint8(c)), refMulawDecode[c]);
    }
}

void TestVocCodec::g711EncodeMatchesReference()
{
    // Samples >= 0 against the reference; a negative sample codes as its
    // magnitude with the sign bit cleared.
    auto check = [](const auto &ref, size_t n, quint8 (*law)(qint16)) {
        // The reference lists the first sample of each code in rising order. As x rises too, k
        // only moves forward, to the last entry that starts at or below x.
        size_t k = 0;
        for (qint32 x = 0; x < 32768; ++x) {
            while (k + 1 < n && ref[k + 1].first <= x)
                ++k;
            if (law(qint16(x)) != ref[k].code)
                return x;
        }
        for (qint32 x = -32768; x < 0; ++x) {
            // 32768 does not fit in a qint16, so -32768 has no magnitude here and the comparison
            // skips it; it is checked after the sweep. Example for A-law: 1000 gives 0xFA, and
            // -1000 must give 0xFA ^ 0x80 = 0x7A.
            const qint16 m = qint16(x == -32768 ? 32767 : -x);
            if (x != -32768 && law(qint16(x)) != (law(m) ^ 0x80))
                return x;
        }
        // No 16-bit sample has this value, so a failing QCOMPARE shows the first sample that codes
        // wrongly.
        return qint32(99999);
    };
    QCOMPARE(check(refAlawEncode, sizeof(refAlawEncode) / sizeof(refAlawEncode[0]), &TG711::alaw), 99999);
    QCOMPARE(check(refMulawEncode, sizeof(refMulawEncode) / sizeof(refMulawEncode[0]), &TG711::mulaw), 99999);
    // -32768 (magnitude 32768) saturates like 32767.
    QCOMPARE(int(TG711::alaw(-32768)), int(TG711::alaw(32767) ^ 0x80));
    // 32767 codes as 0x80, so -32768 must give 0x00.
    QCOMPARE(int(TG711::mulaw(-32768)), int(TG711::mulaw(32767) ^ 0x80));
}

void TestVocCodec::g711TablesMatchLaws()
{
    // Runs through all 65536 inputs, since one wrong table entry would affect only a single sample
    // value. The counter is an int because a qint16 cannot reach 32768.
    for (int i = -32768; i < 32768; ++i) {
        const qint16 x = qint16(i);
        if (TG711::alaw(x) != TG711::computeAlaw(x) || TG711::mulaw(x) != TG711::computeMulaw(x))
            QFAIL(qPrintable(QString("table differs at %1").arg(i)));
    }
}

void TestVocCodec::linearZeroFrames_data()
{
    QTest::addColumn<bool>("first");
    QTest::newRow("starts a spurt") << true;
    QTest::newRow("inside a spurt") << false;
}

void TestVocCodec::linearZeroFrames()
{
    QFETCH(bool, first);
    TVocEnc enc;
    configure(enc, 0, 10, 1);
    enc.SetRun(true);
    const Frame zero;
    // Only the first frame after the start carries the marker, so a second call is needed to get a
    // packet from inside a spurt.
    quint16 len = enc.AddLin(zero.s);
    if (!first)
        len = enc.AddLin(zero.s);
    QCOMPARE(int(len), 323);
    QCOMPARE(packet(enc, len), zeroSpurtPacket(first));

    // The decoder is new in both rows, so it must also accept a packet without the marker when it
    // has not seen the start of the spurt.
    TVocDec dec;
    QCOMPARE(int(decodeLin(dec, zeroSpurtPacket(first))), 160);
    for (int i = 0; i < 160; ++i)
        QCOMPARE(dec.Samples()[i], qint16(0));
}

void TestVocCodec::linearAnyBitChangeRejected()
{
    TVocDec dec;
    for (bool first : {true, false}) {
        const QByteArray good = zeroSpurtPacket(first);
        // Covers 321 * 8 = 2568 bits, which includes the three padding bits after the samples: the
        // CRC protects these as well.
        for (int bit = 0; bit < (good.size() - 2) * 8; ++bit) {
            QByteArray bad = good;
            // Bit 0 is the top bit of the byte after the CRC. Bit 10, for example, is in byte 2 +
            // 1 = 3 under the mask 0x80 >> 2 = 0x20.
            bad[2 + bit / 8] = char(bad[2 + bit / 8] ^ (0x80 >> (bit % 8)));
            if (decodeLin(dec, bad) != 0)
                QFAIL(qPrintable(QString("bit %1 accepted").arg(bit)));
        }
    }
}

void TestVocCodec::linearRoundTrip()
{
    TVocEnc enc;
    configure(enc, 0, 10, 3);
    enc.SetRun(true);
    Frame f;
    // A ramp from -32768 to 159 * 409 - 32768 = 32263, which stays within 16 bits. It misses the
    // highest value and -1, so those two are put in by hand.
    for (int i = 0; i < 160; ++i)
        f.s[i] = qint16(i * 409 - 32768);
    f.s[7] = 32767;
    f.s[8] = -1;
    const quint16 len = enc.AddLin(f.s);
    QCOMPARE(int(len), 323);
    TVocDec dec;
    QCOMPARE(int(dec.DecodeLin(enc.Packet(), len)), 160);
    // Linear coding loses nothing, so all 320 bytes must match exactly.
    QVERIFY(std::memcmp(dec.Samples(), f.s, sizeof(f.s)) == 0);
}

void TestVocCodec::packetSizes_data()
{
    QTest::addColumn<int>("coding");
    QTest::addColumn<int>("frames");
    QTest::addColumn<QList<int>>("lengths");
    // A 0 means that the frame was stored and the packet is still open; the third frame completes
    // 3 * 160 = 480 bytes.
    QTest::newRow("A-law 3 frames") << 11 << 3 << QList<int>{0, 0, 480, 0, 0, 480};
    QTest::newRow("A-law 2 frames") << 11 << 2 << QList<int>{0, 320, 0, 320};
    QTest::newRow("mu-law 1 frame") << 12 << 1 << QList<int>{160, 160};
    // The packet is full after three frames, so a larger setting is cut to 480 bytes.
    QTest::newRow("mu-law 7 frames stops at 3") << 12 << 7 << QList<int>{0, 0, 480};
    QTest::newRow("linear 3 frames") << 10 << 3 << QList<int>{323, 323, 323};
    QTest::newRow("frames 0") << 11 << 0 << QList<int>{0, 0, 0, 0};
    QTest::newRow("linear frames 0") << 10 << 0 << QList<int>{0, 0};
}

void TestVocCodec::packetSizes()
{
    QFETCH(int, coding);
    QFETCH(int, frames);
    QFETCH(QList<int>, lengths);
    TVocEnc enc;
    configure(enc, 0, quint16(coding), quint16(frames));
    enc.SetRun(true);
    const Frame f(1234);
    for (int want : lengths) {
        // The method has to match the configured coding, so both come from the same row.
        const quint16 len = coding == 11 ? enc.AddAlaw(f.s) : coding == 12 ? enc.AddMulaw(f.s) : enc.AddLin(f.s);
        QCOMPARE(int(len), want);
    }
}

void TestVocCodec::g711RoundTripPackets()
{
    TVocEnc enc;
    configure(enc, 0, 11, 3);
    enc.SetRun(true);
    Frame f[3];
    for (int k = 0; k < 3; ++k)
        for (int i = 0; i < 160; ++i)
            f[k].s[i] = qint16((k * 160 + i) * 131 - 30000);
    // The ramp runs on across the three frames, ending at 479 * 131 - 30000 = 32749, so swapped or
    // repeated frames would show in the decoded samples.
    QCOMPARE(int(enc.AddAlaw(f[0].s)), 0);
    QCOMPARE(int(enc.AddAlaw(f[1].s)), 0);
    QCOMPARE(int(enc.AddAlaw(f[2].s)), 480);
    TVocDec dec;
    QCOMPARE(int(dec.DecodeAlaw(enc.Packet(), 480)), 480);
    for (int n = 0; n < 480; ++n) {
        const qint16 x = f[n / 160].s[n % 160];
        QCOMPARE(dec.Samples()[n], TG711::alawToLin(TG711::alaw(x)));
        // 1024 is the widest A-law step, used for magnitudes from 16384 up, so the decoded value
        // may be at most one such step away.
        QVERIFY(qAbs(dec.Samples()[n] - x) <= 1024);
    }
}

void TestVocCodec::pttGating()
{
    TVocEnc enc;
    // Mode 1 makes coding depend on PTT: SetRun(true) alone yields no packets.
    configure(enc, 1, 10, 1);
    enc.SetRun(true);
    const Frame f;
    QCOMPARE(int(enc.AddLin(f.s)), 0);
    QCOMPARE(int(enc.AddLin(f.s)), 0);
    enc.SetPtt(true);
    QCOMPARE(int(enc.AddLin(f.s)), 323);
    QCOMPARE(int(quint8(enc.Packet()[2]) & 0x80), 0x80); // marker of the first frame
    QCOMPARE(int(enc.AddLin(f.s)), 323);
    QCOMPARE(int(quint8(enc.Packet()[2]) & 0x80), 0);
    enc.SetPtt(false);
    QCOMPARE(int(enc.AddLin(f.s)), 0);
    enc.SetPtt(true);
    QCOMPARE(int(enc.AddLin(f.s)), 323);
    QCOMPARE(int(quint8(enc.Packet()[2]) & 0x80), 0x80); // a new spurt
    // PTT is still on here, so this shows that stopping the run is enough to end coding.
    enc.SetRun(false);
    QCOMPARE(int(enc.AddLin(f.s)), 0);
}

void TestVocCodec::continuousModeIgnoresPtt()
{
    TVocEnc enc;
    configure(enc, 0, 12, 1);
    enc.SetRun(true);
    const Frame f;
    QCOMPARE(int(enc.AddMulaw(f.s)), 160);
    enc.SetPtt(true);
    QCOMPARE(int(enc.AddMulaw(f.s)), 160);
    TVocEnc fresh; // no SetCfg: frames per packet 0, nothing coded
    // Running is switched on so that the 0 below comes from the missing configuration and not from
    // a stopped encoder.
    fresh.SetRun(true);
    QCOMPARE(int(fresh.AddMulaw(f.s)), 0);
}

void TestVocCodec::pauseKeepsOpenPacket()
{
    TVocEnc enc;
    configure(enc, 1, 11, 3);
    enc.SetRun(true);
    enc.SetPtt(true);
    const Frame a(1000), b(-1000);
    QCOMPARE(int(enc.AddAlaw(a.s)), 0);
    enc.SetPtt(false);
    QCOMPARE(int(enc.AddAlaw(b.s)), 0); // dropped, packet kept
    enc.SetPtt(true);
    QCOMPARE(int(enc.AddAlaw(b.s)), 0);
    // The packet holds a, b, b. Had the frame during the pause been kept, the packet would have
    // been full one call earlier; had the pause cleared it, this call would still return 0.
    QCOMPARE(int(enc.AddAlaw(b.s)), 480);
    QCOMPARE(int(enc.Packet()[0]), 0xFA);
    // Byte 160 is the first of the second frame: -1000 codes as 0x7A, while byte 0 still holds
    // 0xFA from before the pause.
    QCOMPARE(int(enc.Packet()[160]), 0x7A);
}

void TestVocCodec::setCfgAbandonsPacket()
{
    TVocEnc enc;
    configure(enc, 0, 11, 3);
    enc.SetRun(true);
    const Frame a(1000), b(-1000);
    enc.AddAlaw(a.s);
    enc.AddAlaw(a.s);
    // Two frames of the old packet are stored at this point. The new packet must start empty: it
    // takes two more frames to fill, and its first byte is 0x7A from b, not 0xFA from a.
    configure(enc, 0, 11, 2);
    QCOMPARE(int(enc.AddAlaw(b.s)), 0);
    QCOMPARE(int(enc.AddAlaw(b.s)), 320);
    QCOMPARE(int(enc.Packet()[0]), 0x7A);
}

void TestVocCodec::codingOutsideTableStaysInCapacity_data()
{
    QTest::addColumn<int>("coding");
    QTest::addColumn<int>("code"); // rate code written into the frame
    // Codings 0, 1 and 9 go into the header unchanged; 13 and 65535 are past the table and are
    // written as code 10.
    QTest::newRow("vocoder code 1") << 1 << 1;
    QTest::newRow("code 0") << 0 << 0;
    QTest::newRow("code 9") << 9 << 9;
    QTest::newRow("code 13") << 13 << 10;
    QTest::newRow("code 65535") << 65535 << 10;
}

void TestVocCodec::codingOutsideTableStaysInCapacity()
{
    // Every linear frame takes 2565 bits whatever its code: one frame a packet.
    QFETCH(int, coding);
    QFETCH(int, code);
    TVocEnc enc;
    // The table gives only 120 bits for code 1, so room worked out from it would admit three
    // frames. Each frame really takes 2565 bits, so every call must return a packet of its own.
    configure(enc, 0, quint16(coding), 3);
    enc.SetRun(true);
    const Frame f(-7);
    for (int k = 0; k < 4; ++k) {
        const quint16 len = enc.AddLin(f.s);
        QCOMPARE(int(len), 323);
        // The shift drops three sample bits and the mask drops the marker. A header byte of 0xD7
        // gives 0xD7 >> 3 = 26, and 26 & 15 = 10.
        QCOMPARE(int((quint8(enc.Packet()[2]) >> 3) & 15), code);
        const TCrc16 crc;
        const quint16 c = crc.crc16(enc.Packet() + 2, 321);
        QCOMPARE(int(quint8(enc.Packet()[0])), int(c >> 8));
        QCOMPARE(int(quint8(enc.Packet()[1])), int(c & 0xFF));
    }
}

void TestVocCodec::decodeG711Limits_data()
{
    QTest::addColumn<int>("len");
    QTest::addColumn<int>("samples");
    QTest::newRow("0") << 0 << 0;
    QTest::newRow("160") << 160 << 160;
    QTest::newRow("4800") << 4800 << 4800;
    // The decoder holds 4800 samples, or 30 frames; the rest of a longer packet is ignored.
    QTest::newRow("5000") << 5000 << 4800;
}

// For length 0 the vector still gets one byte, because data() of an empty vector may be null.
void TestVocCodec::decodeG711Limits()
{
    QFETCH(int, len);
    QFETCH(int, samples);
    // Exactly len bytes on the heap, so a read past them shows in the sanitizer build.
    std::vector<quint8> data(size_t(len) + (len == 0 ? 1 : 0), 0xD5);
    TVocDec dec;
    QCOMPARE(int(dec.DecodeAlaw(data.data(), quint16(len))), samples);
    QCOMPARE(int(dec.DecodeMulaw(data.data(), quint16(len))), samples);
    // Samples() now holds the mu-law result, which has replaced the A-law one. The check is
    // skipped for 0 samples, where the index would be -1.
    if (samples)
        QCOMPARE(dec.Samples()[samples - 1], TG711::mulawToLin(0xD5));
}

// These payloads get a correct CRC, so the decoder cannot reject them by checksum and has to find
// the end of the data from the frame headers.
void TestVocCodec::decodeLinHostile_data()
{
    QTest::addColumn<QByteArray>("payload"); // CRC added in the test
    QTest::addColumn<int>("samples");
    QTest::newRow("empty payload") << QByteArray() << 0;
    // A code 10 header with far fewer bits than a frame: stops, nothing read past the end.
    QTest::newRow("header only") << QByteArray("\xD0", 1) << 0;
    // 40 bytes are 320 bits, but the code 10 header calls for a frame of 2565.
    QTest::newRow("truncated frame") << QByteArray(40, char(0x50)) << 0;
    // Codes without a table size end the packet at once.
    QTest::newRow("code 0") << QByteArray(400, '\0') << 0;
    // 0xE8 is marker 1 and code 1101, which is 13; 0xF8 in the next row is code 1111, which is 15.
    QTest::newRow("code 13") << QByteArray(1, char(0xE8)) + QByteArray(400, '\0') << 0;
    QTest::newRow("code 15") << QByteArray(1, char(0xF8)) + QByteArray(400, '\0') << 0;
    // One full frame then a code 0 header: one frame.
    QTest::newRow("frame then code 0") << QByteArray(1, char(0xD0)) + QByteArray(330, '\0') << 160;
}

void TestVocCodec::decodeLinHostile()
{
    QFETCH(QByteArray, payload);
    QFETCH(int, samples);
    const QByteArray p = linearPacket(payload);
    // A heap copy of exactly the packet's size, so that a read past its end can be detected.
    std::vector<quint8> exact(p.begin(), p.end());
    TVocDec dec;
    QCOMPARE(int(dec.DecodeLin(exact.data(), quint16(exact.size()))), samples);

    // Lengths up to the two CRC bytes leave no frame bits, so the result must be 0.
    const quint8 two[2] = {0, 0};
    QCOMPARE(int(dec.DecodeLin(two, 2)), 0);
    QCOMPARE(int(dec.DecodeLin(two, 1)), 0);
    QCOMPARE(int(dec.DecodeLin(two, 0)), 0);
}

void TestVocCodec::decodeLinOtherCodes()
{
    // A code 1 frame (120 payload bits after its header) plays as silence and
    // the next frame is read right after it.
    QByteArray bits(1 + 16 + 321, '\0');
    // bits 0..4: marker 0, code 0001; bits 5..124 payload; then a code 10 frame.
    bits[0] = char(0x08);
    // 5 header bits and 120 payload bits put the second frame at bit 125, in the middle of byte
    // 15, so the decoder has to read across byte borders.
    const int next = 125; // first bit of the second frame
    auto setBit = [&bits](int n) { bits[n / 8] = char(bits[n / 8] | (0x80 >> (n % 8))); };
    setBit(next + 1); // code 1010
    setBit(next + 3);
    // Samples are sent top bit first, so the last of the 16 bits after the header has the value 1.
    // A start that is one bit off would not give 1 here.
    setBit(next + 5 + 15); // first sample 1
    const QByteArray p = linearPacket(bits);
    std::vector<quint8> exact(p.begin(), p.end());
    TVocDec dec;
    // Both frames count, the silent one too. The bits after 125 + 2565 = 2690 are zero and add no
    // further frame.
    QCOMPARE(int(dec.DecodeLin(exact.data(), quint16(exact.size()))), 320);
    QCOMPARE(dec.Samples()[0], qint16(0));
    // The silent frame fills samples 0 to 159, so the second frame starts at index 160.
    QCOMPARE(dec.Samples()[160], qint16(1));
    QCOMPARE(dec.Samples()[161], qint16(0));
}

// Runs without an application object, as the slots only make direct calls and need no event loop.
// The moc output is included below because the Q_OBJECT class is declared in a source file.
QTEST_APPLESS_MAIN(TestVocCodec)
#include "tst_voccodec.moc"
