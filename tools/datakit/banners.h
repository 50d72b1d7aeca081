// Song banners: a 128 x 32 8-bit picture per song, its title set in type over a colour of its
// own. All banners share one 256-colour palette (the game draws every banner cell through the
// colour table at the banner area's corner): 64 greys for the lettering, then four shades for
// each of 48 song colours.
#pragma once

#include <string>
#include <vector>

#include "tools/datakit/system_images.h"

constexpr int kBannerColourSlots = 48;  // 40 built-in songs, then pack songs

// The song colour of a slot (its middle shade), for the other banners of a song.
uint32_t BannerSlotColour(int colourSlot);
// The banner of a title in colour slot 0..47.
Bytes MakeBannerPicture(const std::string& title, int colourSlot);
// One banner per built-in song, the i-th at data.bin entry kBannerFirstEntry + i.
std::vector<ImageEntry> MakeSongBanners();
