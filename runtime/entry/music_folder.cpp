#include "runtime/entry/music_folder.h"

#include <cstdio>
#include <cstring>

#include "platform/windows.h"

namespace {

char musicFolder[MAX_PATH];
bool musicFolderKnown = false;

// Reads the first line of the setting file into `out`; false when there is no usable line.
bool ReadSettingLine(const char* base, char* out, size_t outSize) {
  char path[MAX_PATH];
  int n = std::snprintf(path, sizeof path, "%s\\%s", base, kMusicFolderSettingFile);
  if (n < 0 || static_cast<size_t>(n) >= sizeof path) return false;
  FILE* f = win::fopen(path, "rb");
  if (f == nullptr) return false;
  char line[MAX_PATH + 2];
  size_t got = std::fread(line, 1, sizeof line - 1, f);
  std::fclose(f);
  line[got] = '\0';
  size_t len = std::strcspn(line, "\r\n");
  line[len] = '\0';
  // A line too long for a path buffer is not a folder this program can use.
  if (len == got && got == sizeof line - 1) return false;
  char* start = line;
  while (*start == ' ' || *start == '\t') ++start;
  size_t end = std::strlen(start);
  while (end > 0 && (start[end - 1] == ' ' || start[end - 1] == '\t')) --end;
  while (end > 1 && (start[end - 1] == '\\' || start[end - 1] == '/')) --end;
  start[end] = '\0';
  if (end == 0 || end >= outSize) return false;
  std::memcpy(out, start, end + 1);
  return true;
}

void FindMusicFolder() {
  char base[MAX_PATH];
  DWORD n = GetCurrentDirectoryA(sizeof base, base);
  if (n == 0 || n >= sizeof base) base[0] = '\0';
  char setting[MAX_PATH];
  int written;
  if (!ReadSettingLine(base, setting, sizeof setting)) {
    written =
        std::snprintf(musicFolder, sizeof musicFolder, "%s\\%s", base, kDefaultMusicFolderName);
  } else if (setting[0] == '/') {
    written = std::snprintf(musicFolder, sizeof musicFolder, "%s", setting);
  } else {
    written = std::snprintf(musicFolder, sizeof musicFolder, "%s\\%s", base, setting);
  }
  if (written < 0 || static_cast<size_t>(written) >= sizeof musicFolder) {
    // A folder whose path does not fit finds no archive, which start-up reports.
    musicFolder[0] = '\0';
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
