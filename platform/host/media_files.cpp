/*
 * Encodes pictures as PNG and sound as WAV, each fully in memory before the disk is touched. Both
 * encoders check their arguments first and hand the finished bytes to one shared writer, so bad
 * input or a failed encoding leaves an existing file as it was.
 */
#include "platform/host/media_files.h"

#include <png.h>

#include <cstdio>
#include <vector>

namespace host {
namespace {

// Lowest byte first, as WAV requires: 44100 (0xAC44) in 4 bytes becomes 44 AC 00 00.
void PutLe(std::vector<uint8_t>& out, uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

// Writes through a temporary name, so an interrupted write never leaves a torn file.
bool WriteWhole(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::string temp = path + ".tmp";
  FILE* f = std::fopen(temp.c_str(), "wb");
  if (f == nullptr) return false;
  bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  // Closing can fail too, when buffered bytes reach the disk. It comes first in the condition so
  // the file is closed even after a short write.
  ok = std::fclose(f) == 0 && ok;
  if (!ok || std::rename(temp.c_str(), path.c_str()) != 0) {
    std::remove(temp.c_str());
    return false;
  }
  return true;
}

void PngWriteToVector(png_structp png, png_bytep data, png_size_t length) {
  auto* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
  out->insert(out->end(), data, data + length);
}

// Nothing to flush in memory, but a null here would make libpng use its own flush, which expects a
// FILE.
void PngFlush(png_structp) {}

}  // namespace

bool WritePng(const std::string& path, const uint32_t* pixels, int width, int height, int pitch) {
  if (pixels == nullptr || width <= 0 || height <= 0 || pitch < width) return false;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  if (png == nullptr) return false;
  png_infop info = png_create_info_struct(png);
  std::vector<uint8_t> bytes;
  std::vector<uint8_t> row(static_cast<size_t>(width) * 3);
  // libpng reports errors by jumping back here. Both vectors are built before this point, so the
  // return still destroys them.
  if (info == nullptr || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, info != nullptr ? &info : nullptr);
    return false;
  }
  png_set_write_fn(png, &bytes, PngWriteToVector, PngFlush);
  png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
               PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  for (int y = 0; y < height; ++y) {
    const uint32_t* src = pixels + static_cast<size_t>(y) * static_cast<size_t>(pitch);
    for (int x = 0; x < width; ++x) {
      // Drops the top byte and reorders to RGB: 0x00336699 gives 33 66 99.
      row[x * 3 + 0] = static_cast<uint8_t>(src[x] >> 16);
      row[x * 3 + 1] = static_cast<uint8_t>(src[x] >> 8);
      row[x * 3 + 2] = static_cast<uint8_t>(src[x]);
    }
    png_write_row(png, row.data());
  }
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  return WriteWhole(path, bytes);
}

bool WriteWav(const std::string& path, const int16_t* samples, size_t frames, int rate) {
  // The frame limit keeps the sizes within 32 bits: 0x1FFFFFFF * 4 + 36 is 0x80000020. Zero frames
  // give a file with only the header.
  if (rate <= 0 || (samples == nullptr && frames > 0) || frames > 0x1FFFFFFFu) return false;
  uint32_t dataBytes = static_cast<uint32_t>(frames * 4);
  std::vector<uint8_t> out;
  out.reserve(44 + dataBytes);
  out.insert(out.end(), {'R', 'I', 'F', 'F'});
  // The size of all that follows this field: the 44-byte header less its first 8 bytes, plus the
  // samples.
  PutLe(out, 36 + dataBytes, 4);
  out.insert(out.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
  PutLe(out, 16, 4);
  PutLe(out, 1, 2);  // PCM
  PutLe(out, 2, 2);
  PutLe(out, static_cast<uint32_t>(rate), 4);
  PutLe(out, static_cast<uint32_t>(rate) * 4, 4);
  PutLe(out, 4, 2);
  PutLe(out, 16, 2);
  out.insert(out.end(), {'d', 'a', 't', 'a'});
  PutLe(out, dataBytes, 4);
  for (size_t i = 0; i < frames * 2; ++i) PutLe(out, static_cast<uint16_t>(samples[i]), 2);
  return WriteWhole(path, out);
}

}  // namespace host
