// The overlays' compiled-in picture lists: the start-up pictures of the auto-load overlay, the
// digit strip the overlays draw numbers from, and the information overlay's pictures. The data
// kit paints every picture and colour block they name.
#pragma once

#include <array>

#include "runtime/draw/texture_transfer.h"

// The 640x480 picture of start-up row 1 and the two 512x480 pictures of row 3.
extern TexTransList* const StartupPictureListHolder;
extern TexTransList* const StartupPairListHolders[2];

// The 12x192 4-bit digit strip at (988, 0), its colours at (992, 240).
extern TexTransList* const DigitStripListHolder;

// The information overlay: its frame pictures, and per message picture number (19..33) the
// large picture's list; the small pictures of messages 11..15.
extern TexTransList* const InfoFrameListHolder;
constexpr int kInfoPictureFirst = 19;
constexpr int kInfoPictureCount = 15;
extern const std::array<TexTransList*, kInfoPictureCount> InfoPictureLists;
constexpr int kInfoSmallMessageFirst = 11;
constexpr int kInfoSmallMessages = 5;
extern const std::array<TexTransList*, kInfoSmallMessages> InfoSmallPictureLists;

// Data.bin entries of these pictures, for the kit's painters.
constexpr int kStartupPictureEntry = 1180;  // then 1181, 1182; colours 1183..1185
constexpr int kDigitStripEntry = 1186;      // colours 1187
constexpr int kInfoFrameEntry = 1188;       // the header plate, arrows, slash and "EXIT"
constexpr int kInfoColourEntry = 1164;      // the frame sheet's colour table
constexpr int kInfoPictureEntry = 1190;     // 15 large pictures; colours 1205..1219
constexpr int kInfoSmallEntry = 1220;       // 5 sheets; colours 1225..1229
