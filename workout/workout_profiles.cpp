/*
 * Keeps each player's workout profile in a file of its own and moves data between that file, the
 * player's slot in Profiles.buffer and the live diary. Loads and saves share one path: ProfilePath
 * checks the name, ReadProfile fills the buffer, the caller copies chosen fields, and WriteProfile
 * puts the buffer back. Saves read the file again first, so fields they don't touch keep their
 * filed values. A profile has one owner, whose data sits in slot 0, while the live diary is
 * indexed by player. BuildTodayDiaryEntry must run before SaveDiaryToProfile, which takes live
 * entry 0 as today.
 */
#include "workout/workout_profiles.h"

#include <cstring>

#include "gameplay/play/player_records.h"
#include "platform/le_bytes.h"
#include "platform/win_file.h"
#include "runtime/songs/file_services.h"
#include "workout/exercise_conversions.h"
#include "workout/play_records.h"

// The position of a character is its index in the name entry: 0 is 'A', 25 is 'Z', 26 is '0' and
// 35 is '9'. IsValidProfileName searches it as a string, so it needs its closing NUL.
const char kProfileNameChars[kProfileNameCharCount + 1] = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
WorkoutProfiles Profiles;

namespace {

constexpr const char* kProfileFolder = "profiles";
constexpr const char* kProfileExtension = "pff";
constexpr int16_t kNewCalorieGoal = 150;
constexpr int16_t kNewTimeGoal = 30;
constexpr uint16_t kNewBodyWeight = 1000;

// One scratch image shared by reads and writes for both players. Its contents matter only within a
// single ReadProfile or WriteProfile call, so those calls must not overlap.
uint8_t ProfileImage[kWorkoutProfileSize];

// At most kProfileNameLength characters and the NUL.
void CopyName(char* out, const char* name) {
  // A null name gives an empty string. The output needs room for kProfileNameLength + 1
  // characters.
  size_t n = 0;
  for (; name != nullptr && n < kProfileNameLength && name[n] != '\0'; ++n) out[n] = name[n];
  out[n] = '\0';
}

// Only names the name entry can make reach a path, so a name never adds a folder or a suffix.
bool ProfilePath(const char* name, char* out, size_t outSize) {
  if (!IsValidProfileName(name)) return false;
  char base[MAX_PATH];
  if (GetBaseDirectory(base) == 0) return false;
  return PathJoin(out, outSize, base, "\\", kProfileFolder, "\\", name, ".", kProfileExtension);
}

bool MakeProfileFolder() {
  if (DirectoryExists(nullptr, kProfileFolder)) return true;
  char base[MAX_PATH];
  char path[MAX_PATH];
  if (GetBaseDirectory(base) == 0 || !PathJoin(path, sizeof path, base, "\\", kProfileFolder))
    return false;
  // The result of the call is not used; looking for the folder again decides, so a folder that
  // appeared in the meantime also counts as success.
  MakeDirectory(path);
  return DirectoryExists(nullptr, kProfileFolder);
}

// The whole file into the player's buffer; a short or missing file leaves the buffer alone.
int ReadProfile(int player, const char* name) {
  char path[MAX_PATH];
  if (!ProfilePath(name, path, sizeof path)) return 0;
  // The read goes to the scratch image first, and the player's buffer is replaced only after it
  // succeeds. On success, unsaved changes in that buffer are gone. The mask keeps the index at 0
  // or 1 for any player number.
  if (ReadFileItem(path, ProfileImage, kWorkoutProfileSize) == 0) return 0;
  ReadProfileImage(ProfileImage, Profiles.buffer[player & 1]);
  return 1;
}

int WriteProfile(int player, const char* name) {
  char path[MAX_PATH];
  if (!ProfilePath(name, path, sizeof path)) return 0;
  WriteProfileImage(Profiles.buffer[player & 1], ProfileImage);
  return WriteWholeFile(path, ProfileImage, kWorkoutProfileSize, 1);
}

void NewProfileSettings(WorkoutPlayerSettings& s) {
  s = WorkoutPlayerSettings{};
  s.calorieGoal = kNewCalorieGoal;
  s.timeGoal = kNewTimeGoal;
  s.bodyWeight = kNewBodyWeight;
}

// Writes 32 bytes: 16 up to the end of reserved12, 4 for the calorie total and 12 for the three
// exercise totals. ReadSettings must take the same fields in the same order, or every later offset
// in the file shifts.
void WriteSettings(LeWriter& w, const WorkoutPlayerSettings& s) {
  w.U8(s.goalKind);
  w.U8(static_cast<uint8_t>(s.thinningLevel));
  w.U16(s.playCount);
  w.I16(s.reserved4);
  w.I16(s.calorieGoal);
  w.I16(s.timeGoal);
  w.U16(s.bodyWeight);
  w.Bytes(s.reserved12, sizeof s.reserved12);
  w.U32(s.calorieTotal);
  for (uint32_t t : s.exerciseTotals) w.U32(t);
}

void ReadSettings(LeReader& r, WorkoutPlayerSettings& s) {
  s.goalKind = r.U8();
  // The byte is turned back into a signed value, so a filed 0xFD becomes -3 and ClampedSettings
  // can raise it to 0.
  s.thinningLevel = static_cast<int8_t>(r.U8());
  s.playCount = r.U16();
  s.reserved4 = r.I16();
  s.calorieGoal = r.I16();
  s.timeGoal = r.I16();
  s.bodyWeight = r.U16();
  r.Bytes(s.reserved12, sizeof s.reserved12);
  s.calorieTotal = r.U32();
  for (uint32_t& t : s.exerciseTotals) t = r.U32();
}

// Callers name T themselves, because a narrow field and plain int limits would make the compiler
// deduce two different types.
template <typename T>
T Clamp(T value, T low, T high) {
  return value < low ? low : value > high ? high : value;
}

// The first profile file not in use by the other player, from `index` on in `direction`.
int PickProfile(int player, int index, int direction) {
  const int count = CountProfileFiles();
  Profiles.fileCount = count;
  char name[kProfileNameLength + 1] = "";
  if (count > 0) {
    if (index < 0) index = count - 1;
    if (index >= count) index = 0;
    GetProfileFileName(index, name);
    const int other = 1 - (player & 1);
    if (IsPlayerTakingPart(other) && std::strcmp(Profiles.nameInUse[other], name) == 0) {
      if (count >= 2) {
        index = (index + direction + count) % count;
        GetProfileFileName(index, name);
      } else {
        name[0] = '\0';
      }
    }
  }
  CopyName(Profiles.entryName[player & 1], name);
  CopyName(Profiles.nameInUse[player & 1], name);
  if (name[0] != '\0') LoadProfileSettings(player, name);
  return index;
}

}  // namespace

void ResetWorkoutProfiles() {
  std::memset(&Profiles, 0, sizeof Profiles);
  for (NameEntryState& e : Profiles.entry) {
    // The memset left 0 here, which would stand for 'A', so blanks have to be written explicitly.
    for (int8_t& slot : e.slots) slot = kBlankSlot;
    e.startPending = 1;
  }
}

bool IsValidProfileName(const char* name) {
  if (name == nullptr) return false;
  const size_t length = std::strlen(name);
  if (length == 0 || length > kProfileNameLength) return false;
  // Stopping before the NUL matters: strchr would find the terminator of kProfileNameChars and
  // accept it.
  for (size_t i = 0; i < length; ++i)
    if (std::strchr(kProfileNameChars, name[i]) == nullptr) return false;
  return true;
}

bool IsPlayerTakingPart(int player) {
  const uint8_t style = playerRecords[player & 1].settings.style;
  return style != kStyleNone && style != kStyleDoubleSecond;
}

// The diary image is 4 bytes of header, two settings blocks of 32 and then 16 bytes for each
// entry. Both player slots are written even for a profile, where just the first belongs to the
// owner.
void WriteDiaryImage(const WorkoutDiary& d, uint8_t* out) {
  LeWriter w(out, kWorkoutDiarySize);
  w.U8(d.valid);
  w.U8(d.padding);
  w.U16(d.date);
  for (const WorkoutPlayerSettings& s : d.players) WriteSettings(w, s);
  for (const DiaryEntry& e : d.entries) {
    w.U16(e.date);
    w.I16(e.reserved);
    w.I16(e.bodyWeight[0]);
    w.I16(e.bodyWeight[1]);
    w.I32(e.calories[0]);
    w.I32(e.calories[1]);
  }
}

void ReadDiaryImage(const uint8_t* image, WorkoutDiary& d) {
  LeReader r(image, kWorkoutDiarySize);
  d.valid = r.U8();
  d.padding = r.U8();
  d.date = r.U16();
  for (WorkoutPlayerSettings& s : d.players) ReadSettings(r, s);
  for (DiaryEntry& e : d.entries) {
    e.date = r.U16();
    e.reserved = r.I16();
    e.bodyWeight[0] = r.I16();
    e.bodyWeight[1] = r.I16();
    e.calories[0] = r.I32();
    e.calories[1] = r.I32();
  }
}

void WriteProfileImage(const WorkoutProfile& profile, uint8_t* out) {
  // The diary ends before the image does, so this clears the reserved tail that nothing below
  // writes.
  std::memset(out, 0, kWorkoutProfileSize);
  std::memcpy(out, profile.name, kProfileNameField);
  out[kProfileNameField - 1] = 0;
  WriteDiaryImage(profile.diary, out + kProfileDiaryOffset);
}

void ReadProfileImage(const uint8_t* image, WorkoutProfile& profile) {
  std::memcpy(profile.name, image, kProfileNameField);
  // A damaged file could fill the whole name field without a NUL; this ends the string before
  // anything reads it.
  profile.name[kProfileNameField - 1] = 0;
  ReadDiaryImage(image + kProfileDiaryOffset, profile.diary);
}

int CountProfileFiles() {
  int valid = 0;
  char name[MAX_PATH];
  const int listed = CountFilesByExtension(kProfileFolder, kProfileExtension);
  for (int i = 0; i < listed; ++i) {
    // The folder can change between the count and this call, so a failed lookup ends the listing
    // early.
    if (GetNthFileByExtension(i, kProfileFolder, kProfileExtension, name, sizeof name) == 0) break;
    name[std::strcspn(name, ".")] = '\0';
    if (IsValidProfileName(name)) ++valid;
  }
  return valid;
}

// n counts valid names alone, by the same test as CountProfileFiles, so the indexes 0 to count - 1
// line up between the two. The output is emptied first, which leaves "" on each failure.
bool GetProfileFileName(int n, char* out) {
  out[0] = '\0';
  if (n < 0) return false;
  char name[MAX_PATH];
  const int listed = CountFilesByExtension(kProfileFolder, kProfileExtension);
  for (int i = 0, valid = 0; i < listed; ++i) {
    if (GetNthFileByExtension(i, kProfileFolder, kProfileExtension, name, sizeof name) == 0) break;
    name[std::strcspn(name, ".")] = '\0';
    // Longer names, or names with characters the name entry cannot make, are not profiles.
    if (!IsValidProfileName(name)) continue;
    if (valid++ == n) {
      CopyName(out, name);
      return true;
    }
  }
  return false;
}

bool ProfileFileExists(const char* name) {
  // Eight characters, the four of ".pff" and the NUL make 13.
  char file[kProfileNameLength + 5];
  if (!IsValidProfileName(name) || !PathJoin(file, sizeof file, name, ".", kProfileExtension))
    return false;
  return FileExists(kProfileFolder, file);
}

void RefreshProfileNames() {
  Profiles.playersTakingPart = 0;
  for (int p = 0; p < 2; ++p) {
    if (!IsPlayerTakingPart(p)) {
      Profiles.nameInUse[p][0] = '\0';
      continue;
    }
    // A player still entering a new name has no profile yet, so the name in use stays empty until
    // that state ends.
    if (Profiles.actionState[p] == kActionStateNewName)
      Profiles.nameInUse[p][0] = '\0';
    else
      CopyName(Profiles.nameInUse[p], Profiles.entryName[p]);
    ++Profiles.playersTakingPart;
  }
  Profiles.fileCount = CountProfileFiles();
  Profiles.filesExist = Profiles.fileCount > 0 ? 1 : 0;
}

int SelectPrevProfile(int player, int index) {
  return PickProfile(player, index, -1);
}
int SelectNextProfile(int player, int index) {
  return PickProfile(player, index, 1);
}

// Works on a copy and leaves totals and play count alone. A calorie goal of 5000 becomes 1000, a
// time goal of 0 becomes 1, and an unknown goal kind becomes kGoalNone instead of the nearest
// kind.
WorkoutPlayerSettings ClampedSettings(const WorkoutPlayerSettings& filed) {
  WorkoutPlayerSettings s = filed;
  if (s.goalKind > kGoalTime) s.goalKind = kGoalNone;
  s.thinningLevel = Clamp<int8_t>(s.thinningLevel, 0, 2);
  s.calorieGoal = Clamp<int16_t>(s.calorieGoal, 10, 1000);
  s.timeGoal = Clamp<int16_t>(s.timeGoal, 1, 120);
  s.bodyWeight = Clamp<uint16_t>(s.bodyWeight, 10, 9990);
  return s;
}

int CreateProfile(int player, const char* name) {
  player &= 1;
  if (!IsValidProfileName(name) || !MakeProfileFolder()) return 0;
  WorkoutProfile& profile = Profiles.buffer[player];
  std::memset(&profile, 0, sizeof profile);
  CopyName(profile.name, name);
  profile.diary.valid = 1;
  // The live settings take the new values before the file is written, so they change even when the
  // write fails.
  NewProfileSettings(LiveWorkoutDiary.players[player]);
  NewProfileSettings(profile.diary.players[0]);
  profile.diary.entries[0].date = LiveWorkoutDiary.date;
  if (WriteProfile(player, name) == 0) return 0;
  ++Profiles.fileCount;
  return 1;
}

int LoadProfile(int player, const char* name) {
  return ReadProfile(player, name);
}

int LoadProfileSettings(int player, const char* name) {
  if (ReadProfile(player, name) == 0) return 0;
  // A damaged slot must not reach play: a weight of 0 would divide by zero, a goal kind past
  // 2 would read past its labels. The file itself stays as it is.
  LiveWorkoutDiary.players[player & 1] =
      ClampedSettings(Profiles.buffer[player & 1].diary.players[0]);
  return 1;
}

int SaveProfileSettings(int player) {
  player &= 1;
  char name[kProfileNameLength + 1];
  // The name must be copied out before ReadProfile replaces the buffer it lives in. It comes from
  // the last profile loaded or created for this player; with none, the empty name makes the read
  // fail.
  CopyName(name, Profiles.buffer[player].name);
  if (!MakeProfileFolder() || ReadProfile(player, name) == 0) return 0;
  const WorkoutPlayerSettings& live = LiveWorkoutDiary.players[player];
  WorkoutPlayerSettings& filed = Profiles.buffer[player].diary.players[0];
  // Play count, calorie total and exercise totals are left out on purpose of this list: they keep
  // the values just read from the file.
  filed.goalKind = live.goalKind;
  filed.thinningLevel = live.thinningLevel;
  filed.reserved4 = live.reserved4;
  filed.calorieGoal = live.calorieGoal;
  filed.timeGoal = live.timeGoal;
  filed.bodyWeight = live.bodyWeight;
  return WriteProfile(player, name);
}

int RenameProfile(int player, const char* oldName, const char* newName) {
  player &= 1;
  // The old file goes only once its contents are safely under the new name: a failed read
  // must not write a blank profile, a failed write must not lose the old one.
  if (!IsValidProfileName(newName) || ReadProfile(player, oldName) == 0) return 0;
  // Clearing the whole field keeps the tail of a longer old name out of the file.
  std::memset(Profiles.buffer[player].name, 0, kProfileNameField);
  CopyName(Profiles.buffer[player].name, newName);
  if (WriteProfile(player, newName) == 0) return 0;
  // With equal names the old path is the file just written, so deleting it would lose the profile.
  if (std::strcmp(oldName, newName) != 0) DeleteProfile(oldName);
  return 1;
}

int DeleteProfile(const char* name) {
  char path[MAX_PATH];
  if (!ProfilePath(name, path, sizeof path)) return 0;
  return DeleteFileA(path) ? 1 : 0;
}

int LoadProfileTotals(int player, const char* name) {
  if (ReadProfile(player, name) == 0) return 0;
  const WorkoutPlayerSettings& filed = Profiles.buffer[player & 1].diary.players[0];
  LiveWorkoutDiary.players[player & 1].playCount = filed.playCount;
  LiveWorkoutDiary.players[player & 1].calorieTotal = filed.calorieTotal;
  return 1;
}

int SaveResultToProfile(int player, const char* name) {
  player &= 1;
  if (ReadProfile(player, name) == 0) return 0;
  WorkoutDiary& diary = Profiles.buffer[player].diary;
  diary.date = LiveWorkoutDiary.date;
  diary.players[0].playCount = LiveWorkoutDiary.players[player].playCount;
  diary.players[0].calorieTotal = LiveWorkoutDiary.players[player].calorieTotal;
  uint32_t totals[3];
  // The exercise totals are worked out afresh and replace the filed ones, each limited to
  // kExerciseTotalCap.
  ComputeExerciseConversions(player, totals);
  for (int i = 0; i < 3; ++i)
    diary.players[0].exerciseTotals[i] =
        totals[i] > kExerciseTotalCap ? kExerciseTotalCap : totals[i];
  return WriteProfile(player, name);
}

int LoadProfileDiary(int player, const char* name) {
  player &= 1;
  if (ReadProfile(player, name) == 0) return 0;
  DiaryEntry* live = LiveWorkoutDiary.entries;
  // Only this player's column is cleared. Dates and the other player's values stay, so loading
  // again does not leave stale figures behind.
  for (int i = 0; i < kDiaryEntryCount; ++i) {
    live[i].bodyWeight[player] = 0;
    live[i].calories[player] = 0;
  }
  // Days are matched by date, so two players' diaries merge without misdating either.
  for (const DiaryEntry& own : Profiles.buffer[player].diary.entries) {
    if (own.date == 0) continue;
    DiaryEntry* slot = nullptr;
    for (int i = 0; i < kDiaryEntryCount && slot == nullptr; ++i)
      if (live[i].date == own.date) slot = &live[i];
    // Reached when no live entry has the date yet. The first free entry is taken, so the result is
    // not in date order until BuildTodayDiaryEntry sorts it.
    for (int i = 0; i < kDiaryEntryCount && slot == nullptr; ++i)
      if (live[i].date == 0) {
        slot = &live[i];
        *slot = DiaryEntry{};
        slot->date = own.date;
        slot->reserved = own.reserved;
      }
    if (slot == nullptr) break;  // full: the older days of this profile are left out
    slot->bodyWeight[player] = own.bodyWeight[0];
    slot->calories[player] = own.calories[0];
  }
  return 1;
}

int SaveDiaryToProfile(int player, const char* name) {
  player &= 1;
  if (ReadProfile(player, name) == 0) return 0;
  DiaryEntry* own = Profiles.buffer[player].diary.entries;
  const DiaryEntry& today = LiveWorkoutDiary.entries[0];
  // Sorting brings the newest day to the front, so comparing entry 0 is enough to tell whether
  // today is already filed.
  SortDiaryEntries(own);
  if (own[0].date != today.date) {
    if (own[0].date != 0) ShiftDiaryEntriesDown(own);
    own[0] = DiaryEntry{};
    own[0].date = today.date;
    own[0].reserved = today.reserved;
    own[0].bodyWeight[0] = today.bodyWeight[player];
  }
  // Calories are replaced on each save, while the weight is set only when the day's entry is first
  // made.
  own[0].calories[0] = today.calories[player];
  return WriteProfile(player, name);
}

void BuildTodayDiaryEntry() {
  // Both diaries are merged before the sort and purge, as merging fills free entries in any order.
  // Today's entry then goes to the front: a day already there keeps its calories, a new one starts
  // at 0.
  for (int p = 0; p < 2; ++p)
    if (IsPlayerTakingPart(p)) LoadProfileDiary(p, Profiles.nameInUse[p]);
  Profiles.calorieSnapshot[0] = Profiles.calorieSnapshot[1] = 0;
  DiaryEntry* live = LiveWorkoutDiary.entries;
  SortDiaryEntries(live);
  PurgeOldDiaryEntries(live, LiveWorkoutDiary.date);
  if (live[0].date != LiveWorkoutDiary.date) {
    ShiftDiaryEntriesDown(live);
    live[0] = DiaryEntry{};
    live[0].date = LiveWorkoutDiary.date;
  }
  for (int p = 0; p < 2; ++p)
    if (IsPlayerTakingPart(p))
      live[0].bodyWeight[p] = static_cast<int16_t>(LiveWorkoutDiary.players[p].bodyWeight);
}

void ReloadWorkoutTotals() {
  ClearPlayRecords();
  BuildTodayDiaryEntry();
  for (int p = 0; p < 2; ++p)
    if (IsPlayerTakingPart(p)) LoadProfileTotals(p, Profiles.nameInUse[p]);
}
