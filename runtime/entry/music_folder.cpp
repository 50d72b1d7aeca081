#include "runtime/entry/music_folder.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/windows.h"

namespace {

char musicFolder[MAX_PATH];
bool musicFolderKnown = false;

// Drops "." components and takes a ".." back over the component before it, keeping each
// remaining component's separator as written; false when a ".." has nothing to take back.
bool ResolveDots(const std::string& path, std::string& out) {
  struct Part {
    char separator;
    std::string name;
  };
  std::vector<Part> parts;
  const bool root = !path.empty() && path[0] == '/';
  size_t at = root ? 1 : 0;
  while (at < path.size()) {
    const char separator = at > 0 ? path[at - 1] : '\\';
    size_t end = path.find_first_of("\\/", at);
    if (end == std::string::npos) end = path.size();
    std::string name = path.substr(at, end - at);
    at = end + 1;
    if (name.empty() || name == ".") continue;
    if (name == "..") {
      if (parts.empty()) return false;
      parts.pop_back();
      continue;
    }
    parts.push_back({separator, std::move(name)});
  }
  out.assign(root ? 1 : 0, '/');
  for (size_t i = 0; i < parts.size(); ++i) {
    if (i > 0) out += parts[i].separator;
    out += parts[i].name;
  }
  return !out.empty();
}

}  // namespace

bool MusicFolderFromSetting(const char* base, const char* text, size_t size, char* out,
                            size_t outSize) {
  if (base == nullptr || text == nullptr || out == nullptr || outSize == 0) return false;
  size_t len = 0;
  while (len < size && text[len] != '\r' && text[len] != '\n' && text[len] != '\0') ++len;
  // A line too long for a path buffer is not a folder this program can use.
  if (len >= MAX_PATH) return false;
  size_t begin = 0;
  while (begin < len && (text[begin] == ' ' || text[begin] == '\t')) ++begin;
  size_t end = len;
  while (end > begin && (text[end - 1] == ' ' || text[end - 1] == '\t')) --end;
  while (end > begin + 1 && (text[end - 1] == '\\' || text[end - 1] == '/')) --end;
  if (end == begin) return false;
  const std::string setting(text + begin, end - begin);
  // The setting is the player's own: a relative path may climb out of the game folder with
  // "..", as an absolute one may name any folder. The dots are resolved here, so the path
  // handed on names its folder plainly.
  std::string folder;
  if (!ResolveDots(setting[0] == '/' ? setting : std::string(base) + "\\" + setting, folder) ||
      folder.size() >= MAX_PATH || folder.size() + 1 > outSize) {
    // A folder that cannot be named finds no archive, which start-up reports.
    folder.clear();
  }
  std::memcpy(out, folder.c_str(), folder.size() + 1);
  return true;
}

namespace {

// Reads the setting file's first bytes into `text`; false when there is no file.
bool ReadSettingFile(const char* base, char* text, size_t textSize, size_t* got) {
  char path[MAX_PATH];
  int n = std::snprintf(path, sizeof path, "%s\\%s", base, kMusicFolderSettingFile);
  if (n < 0 || static_cast<size_t>(n) >= sizeof path) return false;
  FILE* f = win::fopen(path, "rb");
  if (f == nullptr) return false;
  *got = std::fread(text, 1, textSize, f);
  std::fclose(f);
  return true;
}

void FindMusicFolder() {
  char base[MAX_PATH];
  DWORD n = GetCurrentDirectoryA(sizeof base, base);
  if (n == 0 || n >= sizeof base) base[0] = '\0';
  char text[MAX_PATH + 2];
  size_t got = 0;
  const bool hasSetting = ReadSettingFile(base, text, sizeof text, &got);
  if (!hasSetting || !MusicFolderFromSetting(base, text, got, musicFolder, sizeof musicFolder)) {
    const int written =
        std::snprintf(musicFolder, sizeof musicFolder, "%s\\%s", base, kDefaultMusicFolderName);
    // A folder whose path does not fit finds no archive, which start-up reports.
    if (written < 0 || static_cast<size_t>(written) >= sizeof musicFolder) musicFolder[0] = '\0';
  }
  musicFolderKnown = true;
}

}  // namespace

const char* GetMusicArchiveFolder() {
  if (!musicFolderKnown) FindMusicFolder();
  return musicFolder;
}

void ResetMusicArchiveFolder() {
  musicFolderKnown = false;
  musicFolder[0] = '\0';
}
