/*
 * Loads, saves and activates the numbered assignment profiles of keyboard and joypad. Helpers that
 * take the kind do the work, and the public Key and Joy functions only pass in their slots and
 * number. Selecting goes from file to slot image to active table; saving goes from active table to
 * the selected image, then writes all four images. Load the slots before saving, since the
 * unselected images are written as they stand.
 */
#include "workout/key_profiles.h"

#include <cstdio>
#include <cstring>

#include "pc_psx/pad_predicates.h"
#include "platform/le_bytes.h"
#include "platform/windows.h"
#include "runtime/songs/file_services.h"

ProfileSlots KeyProfileSlots = {ProfileKind::Key, {}};
ProfileSlots JoyProfileSlots = {ProfileKind::Joy, {}};
// Another name for the profile field of the active table, so the number has a single store.
int32_t& KeyProfileNumber = KeyAssignment.profile;
int32_t& JoyProfileNumber = JoyAssignment.profile;

static_assert(sizeof(ButtonAssignment::input) == kProfileFileSize);

namespace {

// The action of each of a player's fourteen words in a profile file.
constexpr int kFileWordAction[14] = {0, 1, 2, 3, 4, 5, 6, 7, 12, 13, 11, 9, 10, 8};

int32_t* ActiveTable(ProfileKind kind) {
  return kind == ProfileKind::Key ? KeyAssignment.input : JoyAssignment.input;
}

const char* FolderName(ProfileKind kind) {
  return kind == ProfileKind::Key ? "key_assignment" : "joy_assignment";
}

const char* FileFormat(ProfileKind kind) {
  return kind == ProfileKind::Key ? "user%d.bin" : "joyUser%d.bin";
}

void MakeProfileFolder(ProfileKind kind, char* pathOut) {
  char base[MAX_PATH];
  DWORD got = GetCurrentDirectoryA(MAX_PATH, base);
  if (got == 0 || got >= MAX_PATH) base[0] = '\0';
  char data[MAX_PATH];
  pathOut[0] = '\0';
  // A folder whose path does not fit stays empty, and the open that follows fails.
  int n = std::snprintf(data, sizeof data, "%s\\data", base);
  if (n < 0 || n >= MAX_PATH) return;
  // _mkdir makes a single level, so data must come first. A failure is not reported here; it shows
  // when the file cannot be opened.
  if (GetFileAttributesA(data) == INVALID_FILE_ATTRIBUTES) _mkdir(data);
  n = std::snprintf(pathOut, MAX_PATH, "%s\\%s", data, FolderName(kind));
  if (n < 0 || n >= MAX_PATH) {
    // snprintf has left a cut path here, which would name some other folder.
    pathOut[0] = '\0';
    return;
  }
  if (GetFileAttributesA(pathOut) == INVALID_FILE_ATTRIBUTES) _mkdir(pathOut);
}

// The file of profile `number`; false when the path does not fit.
bool ProfileFilePath(ProfileKind kind, int number, char* out) {
  char folder[MAX_PATH];
  // This runs for reads too, so merely looking for a profile creates its folder.
  MakeProfileFolder(kind, folder);
  if (folder[0] == '\0') return false;
  char name[32];
  std::snprintf(name, sizeof name, FileFormat(kind), number);
  int n = std::snprintf(out, MAX_PATH, "%s\\%s", folder, name);
  return n > 0 && n < MAX_PATH;
}

bool ReadProfileFile(ProfileSlots& slots, int number) {
  // Only the four slots exist; any other number has no file to read into them.
  if (number < 0 || number >= kProfileCount) return false;
  char path[MAX_PATH];
  if (!ProfileFilePath(slots.kind, number, path)) return false;
  SetFileBusy(1);
  FILE* f = win::fopen(path, "rb");
  bool ok = false;
  if (f != nullptr) {
    uint8_t buffer[kProfileFileSize];
    // One item of 112 bytes counts only when whole: a 111-byte file gives 0, and of a 200-byte
    // file the first 112 are taken. The local buffer leaves the slot image unchanged when the read
    // falls short.
    ok = std::fread(buffer, kProfileFileSize, 1, f) == 1;
    std::fclose(f);
    if (ok) std::memcpy(slots.image[number], buffer, kProfileFileSize);
  }
  SetFileBusy(0);
  return ok;
}

// Writes one profile image through a temporary file in the same folder, so a failed write
// never leaves a short profile behind.
bool WriteProfileFile(const ProfileSlots& slots, int number) {
  char path[MAX_PATH];
  char temp[MAX_PATH + 8];
  if (!ProfileFilePath(slots.kind, number, path)) return false;
  std::snprintf(temp, sizeof temp, "%s.tmp", path);
  SetFileBusy(1);
  bool ok = false;
  FILE* f = win::fopen(temp, "wb");
  if (f != nullptr) {
    ok = std::fwrite(slots.image[number], kProfileFileSize, 1, f) == 1;
    // Closing flushes the last bytes and can fail as well. It stands before ok in the test so that
    // it runs even after a failed write.
    ok = std::fclose(f) == 0 && ok;
    if (ok) ok = win::rename(temp, path) == 0;
    if (!ok) win::remove(temp);
  }
  SetFileBusy(0);
  return ok;
}

void SelectProfile(ProfileSlots& slots, int32_t* numberVar, int32_t number) {
  *numberVar = number;
  int32_t* active = ActiveTable(slots.kind);
  const int32_t* defaults =
      slots.kind == ProfileKind::Key ? kDefaultKeyAssignment.input : kDefaultJoyAssignment.input;
  // Profile 4 is passed on by the save record but has no slot: it keeps its number and the
  // built-in defaults, like any number without a profile.
  if (number >= 0 && number < kProfileCount && ReadProfileFile(slots, number)) {
    ProfileToAssignment(slots, number);
    return;
  }
  std::memcpy(active, defaults, sizeof KeyAssignment.input);
}

// A slot without a readable file takes the active table, so each image holds data afterwards.
void LoadSlots(ProfileSlots& slots) {
  for (int n = 0; n < kProfileCount; ++n) {
    if (!ReadProfileFile(slots, n)) AssignmentToProfile(slots, n);
  }
}

// Returns 1 only when all four files are written. The first failure stops the loop: files before
// it are already replaced, and the number keeps its old value.
int SaveProfiles(ProfileSlots& slots, int32_t* numberVar, int selected) {
  if (selected < 0 || selected >= kProfileCount) return 0;
  AssignmentToProfile(slots, selected);
  for (int n = 0; n < kProfileCount; ++n) {
    if (!WriteProfileFile(slots, n)) return 0;
  }
  *numberVar = selected;
  return 1;
}

}  // namespace

// The file keeps a player's words together, the table keeps an action's. Word 8 of player 1
// (counting from 0) sits at byte 4 x (14 + 8) = 88 and goes to table entry 2 x 12 + 1 = 25.
void ProfileToAssignment(const ProfileSlots& slots, int number) {
  if (number < 0 || number >= kProfileCount) return;
  int32_t* active = ActiveTable(slots.kind);
  LeReader r(slots.image[number], kProfileFileSize);
  for (int player = 0; player < 2; ++player) {
    for (int word = 0; word < 14; ++word) active[2 * kFileWordAction[word] + player] = r.I32();
  }
}

// The inverse of ProfileToAssignment. kFileWordAction holds each action 0 to 13 once, so all 28
// words of the image are filled.
void AssignmentToProfile(ProfileSlots& slots, int number) {
  if (number < 0 || number >= kProfileCount) return;
  const int32_t* active = ActiveTable(slots.kind);
  LeWriter w(slots.image[number], kProfileFileSize);
  for (int player = 0; player < 2; ++player) {
    for (int word = 0; word < 14; ++word) w.I32(active[2 * kFileWordAction[word] + player]);
  }
}

void SelectKeyProfile(int32_t number) {
  SelectProfile(KeyProfileSlots, &KeyProfileNumber, number);
}
void SelectJoyProfile(int32_t number) {
  SelectProfile(JoyProfileSlots, &JoyProfileNumber, number);
}
int32_t GetKeyProfile() {
  return KeyProfileNumber;
}
int32_t GetJoyProfile() {
  return JoyProfileNumber;
}

bool ReadKeyProfileFile(ProfileSlots& slots, int number) {
  return ReadProfileFile(slots, number);
}
bool ReadJoyProfileFile(ProfileSlots& slots, int number) {
  return ReadProfileFile(slots, number);
}
void MakeKeyProfileFolder(char* pathOut) {
  MakeProfileFolder(ProfileKind::Key, pathOut);
}
void MakeJoyProfileFolder(char* pathOut) {
  MakeProfileFolder(ProfileKind::Joy, pathOut);
}

void SetDefaultKeyAssignment() {
  std::memcpy(KeyAssignment.input, kDefaultKeyAssignment.input, sizeof KeyAssignment.input);
}
void SetDefaultJoyAssignment() {
  std::memcpy(JoyAssignment.input, kDefaultJoyAssignment.input, sizeof JoyAssignment.input);
}

void LoadKeyProfileSlots() {
  LoadSlots(KeyProfileSlots);
}
void LoadJoyProfileSlots() {
  LoadSlots(JoyProfileSlots);
}
int SaveKeyProfiles(int selected) {
  return SaveProfiles(KeyProfileSlots, &KeyProfileNumber, selected);
}
int SaveJoyProfiles(int selected) {
  return SaveProfiles(JoyProfileSlots, &JoyProfileNumber, selected);
}

void ResetAssignmentProfiles() {
  KeyProfileNumber = -1;
  JoyProfileNumber = -1;
  std::memset(KeyProfileSlots.image, 0, sizeof KeyProfileSlots.image);
  // Only the images are cleared; zeroing the whole struct would also turn its kind into Key.
  std::memset(JoyProfileSlots.image, 0, sizeof JoyProfileSlots.image);
  SetDefaultKeyAssignment();
  SetDefaultJoyAssignment();
}
