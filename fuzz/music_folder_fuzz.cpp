// "music_folder.txt": any bytes name no folder (the default is used), or one folder: an
// absolute path shorter than a path buffer with no "." or ".." component left in it, or the
// empty path of a folder that cannot be used. A plain name is taken in the game folder as it is.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "platform/windows.h"
#include "runtime/entry/music_folder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 2 * MAX_PATH) return 0;
  const std::vector<char> text(data, data + size);
  static const char kBase[] = "/home/player/game";
  char out[MAX_PATH];
  std::memset(out, 'x', sizeof out);
  if (!MusicFolderFromSetting(kBase, text.data(), text.size(), out, sizeof out)) return 0;
  const size_t length = strnlen(out, sizeof out);
  if (length == sizeof out) __builtin_trap();
  if (length == 0) return 0;
  if (out[0] != '/') __builtin_trap();
  const std::string folder(out, length);
  size_t at = 0;
  while (at <= folder.size()) {
    size_t end = folder.find_first_of("\\/", at);
    if (end == std::string::npos) end = folder.size();
    const std::string part = folder.substr(at, end - at);
    if (part == "." || part == "..") __builtin_trap();
    at = end + 1;
  }
  // A plain name on a line of its own is that folder in the game folder.
  size_t line = 0;
  while (line < size && text[line] != '\r' && text[line] != '\n' && text[line] != '\0') ++line;
  bool plain = line > 0 && line < 64;
  for (size_t i = 0; plain && i < line; ++i) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    plain = (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
  }
  if (plain && folder != std::string(kBase) + "\\" + std::string(text.data(), line)) {
    __builtin_trap();
  }
  return 0;
}
