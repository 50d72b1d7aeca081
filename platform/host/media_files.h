// Writes what the hosts keep: pictures as PNG and sound as WAV.
#pragma once

#include <cstdint>
#include <string>

namespace host {
// 0x00RRGGBB pixels, `pitch` pixels per row.
bool WritePng(const std::string& path, const uint32_t* pixels, int width, int height, int pitch);
// Interleaved 16-bit stereo.
bool WriteWav(const std::string& path, const int16_t* samples, size_t frames, int rate);
}  // namespace host
