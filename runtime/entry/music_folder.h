// Where the edition's music archive is looked for: the folder "music" in the program's folder,
// unless a one-line setting file "music_folder.txt" in the program's folder names another
// (a path relative to the program's folder, or an absolute one). The setting is read once, on
// first use, and kept for the run.
#pragma once

#include <cstddef>

constexpr const char* kMusicFolderSettingFile = "music_folder.txt";
constexpr const char* kDefaultMusicFolderName = "music";

// The music-archive folder, without a trailing separator. Never null; at most 259 characters.
const char* GetMusicArchiveFolder();

// Forgets the folder read before, so the next call reads the setting again (tests).
void ResetMusicArchiveFolder();
