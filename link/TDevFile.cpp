/*
 * Maps payload regions to their place in the image for each edition and resets image slots. A
 * region the edition lacks keeps its record size but has offset -1 and count 0.
 */
#include "link/TDevFile.h"

#include <cstring>

TDevRegionInfo devRegion(TDevRegion region, bool nt)
{
    switch (region) {
    case TDevRegion::RadioPorts:   return nt ? TDevRegionInfo{42, 264, 2} : TDevRegionInfo{42, 262, 2};
    // Regions follow each other without gaps: 42 + 2 * 264 = 570 for NT and 42 + 2 * 262 = 566 for
    // LT. The 4-byte LT Amp record makes up the difference, so Recoder starts at 706 in both.
    case TDevRegion::Codec:        return {nt ? 570 : 566, 40, 1};
    case TDevRegion::Inputs:       return {nt ? 610 : 606, 18, 2};
    case TDevRegion::Outputs:      return {nt ? 646 : 642, 10, 6};
    case TDevRegion::Amp:          return nt ? TDevRegionInfo{-1, 4, 0} : TDevRegionInfo{702, 4, 1};
    case TDevRegion::Recoder:      return {706, 6, 1};
    case TDevRegion::Encoders:     return {712, 10, 2};
    case TDevRegion::BackEncoders: return nt ? TDevRegionInfo{732, 10, 2} : TDevRegionInfo{-1, 10, 0};
    case TDevRegion::Decoders:     return {nt ? 752 : 732, 6, 8};
    case TDevRegion::NetChannels:  return nt ? TDevRegionInfo{800, 166, 8} : TDevRegionInfo{780, 48, 8};
    case TDevRegion::Arp:          return nt ? TDevRegionInfo{2128, 2, 1} : TDevRegionInfo{-1, 2, 0};
    case TDevRegion::Mac:          return {nt ? 2130 : 1164, 24, 1};
    case TDevRegion::Phy:          return {nt ? 2154 : 1188, 64, 1};
    case TDevRegion::Board:        return {TDevFile_BoardOffset, TDevBoardId_Size, 1};
    }
    return {-1, 0, 0};
}

void devFileClear(TDevFile &img)
{
    std::memset(&img, 0, sizeof img);
    // This has to follow the zeroing, since kind 0 means a controller image.
    img.kind = TDevFile_KindNone;
}
