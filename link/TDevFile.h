#pragma once

#include <QtGlobal>
#include <cstddef>

class QDate;

// Controller configuration image: a plain 2432-byte record. Multi-byte values
// are host order (little-endian) unless said otherwise.

#pragma pack(push, 1)

// Identity header at image offset 12. Bytes 0..13 come from the DSP,
// 14..27 from the MCU (NT only).
struct TDevIdent
{
    quint16 model;        // 0x0400 LT, 0x0401 NT, 0 boot mode; bit 0 = NT
    quint8 dspVersion;    // minor (high nibble), build (low nibble)
    quint8 dspMajor;
    quint16 dspDieId[4];
    quint16 dspChipId;
    quint8 mcuVersion;    // minor (high nibble), build (low nibble)
    quint8 mcuMajor;
    quint16 mcuUid[6];
};

// Board identity block at image offset 2218, stored in flash byte for byte.
struct TDevBoardId
{
    quint8 mac[6];
    quint16 serial;
    quint16 year;
    quint8 month;
    quint8 day;
    quint8 textLen;       // never trust beyond TDevBoardId_TextMax
    char text[199];       // Latin-1
};

struct TDevFile
{
    quint16 fileCrc;      // crc16 over bytes 2..2431, set when written to a file
    quint8 reserved0[2];
    quint32 kind;         // TDevFile_Kind*
    quint8 reserved1[4];
    TDevIdent ident;
    quint8 flashCrc[2];   // big-endian
    quint8 payload[2176]; // LT uses the first 1210 bytes
    TDevBoardId board;
    quint8 reserved2[2];
};

#pragma pack(pop)

enum : quint32 {
    TDevFile_KindController = 0,
    TDevFile_KindTerminal = 1,
    TDevFile_KindNone = 2
};

enum : unsigned {
    TDevFile_Size = 2432,
    TDevFile_IdentOffset = 12,
    TDevFile_FlashCrcOffset = 40,
    TDevFile_PayloadOffset = 42,
    TDevFile_BoardOffset = 2218,
    TDevFile_PayloadLt = 1210,
    TDevFile_PayloadNt = 2176,
    TDevBoardId_Size = 212,
    TDevBoardId_TextMax = 199,
    TDevFlash_BoardAddress = 0x60000,
    TDevFlash_ConfigAddress = 0x70000,
    TDevFlash_ConfigReadLength = 2 + TDevFile_PayloadNt
};

static_assert(sizeof(TDevIdent) == 28, "TDevIdent size");
static_assert(sizeof(TDevBoardId) == 212, "TDevBoardId size");
static_assert(offsetof(TDevBoardId, textLen) == 12 && offsetof(TDevBoardId, text) == 13, "TDevBoardId layout");
static_assert(sizeof(TDevFile) == TDevFile_Size, "TDevFile size");
static_assert(offsetof(TDevFile, kind) == 4, "TDevFile kind");
static_assert(offsetof(TDevFile, ident) == TDevFile_IdentOffset, "TDevFile ident");
static_assert(offsetof(TDevFile, flashCrc) == TDevFile_FlashCrcOffset, "TDevFile flash CRC");
static_assert(offsetof(TDevFile, payload) == TDevFile_PayloadOffset, "TDevFile payload");
static_assert(offsetof(TDevFile, board) == TDevFile_BoardOffset, "TDevFile board");

// Payload regions, each edited by one settings window, and the board
// identity block.
enum class TDevRegion {
    RadioPorts, Codec, Inputs, Outputs, Amp, Recoder, Encoders, BackEncoders,
    Decoders, NetChannels, Arp, Mac, Phy, Board
};

struct TDevRegionInfo
{
    int offset;   // image offset, -1 when the edition has no such region
    int size;     // record size
    int count;    // records
};

// Offsets, record sizes and counts of a region in the LT or NT edition.
TDevRegionInfo devRegion(TDevRegion region, bool nt);

// Payload length of the edition (1210 LT, 2176 NT).
inline unsigned devPayloadLength(bool nt) { return nt ? TDevFile_PayloadNt : TDevFile_PayloadLt; }

// Bytes of the configuration in flash: CRC plus payload (1212 LT, 2178 NT).
inline unsigned devFlashConfigLength(bool nt) { return 2 + devPayloadLength(nt); }

// A fresh image slot that holds no configuration: zeroed, kind 2.
void devFileClear(TDevFile &img);

// Description length as a reader may use it: at most 199 bytes.
inline unsigned devBoardTextLength(const TDevBoardId &b)
{
    return b.textLen > TDevBoardId_TextMax ? unsigned(TDevBoardId_TextMax) : b.textLen;
}
