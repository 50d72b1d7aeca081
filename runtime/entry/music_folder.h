// Where the edition's music archive is looked for: the folder "music" in the program's folder,
// unless a one-line setting file "music_folder.txt" in the program's folder names another
// (a path relative to the program's folder, which may lead out of it with "..", or an absolute
// one). The setting is read once, on first use, and kept for the run.
#pragma once

#include <cstddef>

constexpr const char* kMusicFolderSettingFile = "music_folder.txt";
constexpr const char* kDefaultMusicFolderName = "music";

// The music-archive folder, without a trailing separator. Never null; at most 259 characters;
// empty when the setting names a folder that cannot be used.
const char* GetMusicArchiveFolder();

// The folder named by the setting file's bytes (`text`, `size` of them) for the game folder
// `base`: its first line without the blanks around it and the separators after it, relative to
// `base` unless it starts with "/"; "." and ".." are resolved, so a relative path may lead out
// of the game folder. False when the line names nothing (the default folder is used); `out`
// empty when the folder named cannot be used (too long, or ".." above the root).
bool MusicFolderFromSetting(const char* base, const char* text, size_t size, char* out,
                            size_t outSize);

// Forgets the folder read before, so the next call reads the setting again (tests).
void ResetMusicArchiveFolder();
