// Workout profiles: one file per named player ("profiles\NAME.pff") keeping that player's own
// settings, totals and dated diary between visits, the two in-memory profile buffers, the list
// of profile files, and the exchanges between a profile and the live settings and diary.
#pragma once

#include <cstddef>
#include <cstdint>

#include "workout/workout_diary.h"

constexpr size_t kWorkoutProfileSize = 32108;
constexpr size_t kProfileNameField = 20;          // 0x0000 name, NUL-terminated
constexpr size_t kProfileDiaryOffset = 20;        // 0x0014 the owner's diary
constexpr size_t kProfileReservedOffset = 16088;  // 0x3ED8 zero to the end
constexpr int kProfileNameLength = 8;
constexpr int kProfileNameCharCount = 36;
extern const char kProfileNameChars[kProfileNameCharCount + 1];  // "A..Z0..9"

struct WorkoutProfile {
  char name[kProfileNameField];
  WorkoutDiary diary;  // settings slot 0 and the first slot of each entry are the owner's
};

// Profile actions of the settings panel, and the action states.
constexpr uint8_t kActionOk = 0;
constexpr uint8_t kActionNew = 1;
constexpr uint8_t kActionRename = 2;
constexpr uint8_t kActionDelete = 3;
constexpr uint8_t kActionStateNone = 0;
constexpr uint8_t kActionStateNewName = 2;
constexpr uint8_t kActionStateRename = 3;
constexpr uint8_t kActionStateDelete = 4;

struct NameEntryState {
  int8_t slots[kProfileNameLength];  // character index 0..35, or kBlankSlot
  int8_t cursor;                     // 0..7
  int8_t current;                    // character index under the cursor
  uint8_t startPending;
};
constexpr int8_t kBlankSlot = -9;

struct WorkoutProfiles {
  WorkoutProfile buffer[2];
  char nameInUse[2][kProfileNameLength + 1];
  char entryName[2][kProfileNameLength + 1];
  char oldName[2][kProfileNameLength + 1];
  uint8_t actionState[2];
  uint8_t actionChoice[2];
  int32_t selectedFile[2];
  uint8_t alreadyExists[2];
  uint8_t deleteYes[2];
  NameEntryState entry[2];
  int32_t fileCount;
  int32_t filesExist;
  int32_t playersTakingPart;
  uint8_t consecutivePlay;     // songs follow one another without result screens
  int32_t calorieSnapshot[2];  // the players' displayed calories when the graph last filed them
};

extern WorkoutProfiles Profiles;

// Both buffers, names and states cleared; name entry ready for its first frame.
void ResetWorkoutProfiles();

// True for 1..8 characters of kProfileNameChars.
bool IsValidProfileName(const char* name);
// A player takes part unless its style code is 0 or 7.
bool IsPlayerTakingPart(int player);

// The profile file image and the in-memory record, little-endian field by field.
void WriteProfileImage(const WorkoutProfile& profile, uint8_t* out);
void ReadProfileImage(const uint8_t* image, WorkoutProfile& profile);
void WriteDiaryImage(const WorkoutDiary& diary, uint8_t* out);
void ReadDiaryImage(const uint8_t* image, WorkoutDiary& diary);

// The profile files whose names the name entry can make, in listing order.
int CountProfileFiles();
// Name of profile file n (stripped of its extension); false and empty when there is none.
bool GetProfileFileName(int n, char* out);
bool ProfileFileExists(const char* name);

void RefreshProfileNames();
int SelectPrevProfile(int player, int index);
int SelectNextProfile(int player, int index);

// Exchanges; each gives 0 on a file error.
int CreateProfile(int player, const char* name);
int LoadProfile(int player, const char* name);
int LoadProfileSettings(int player, const char* name);
int SaveProfileSettings(int player);
int RenameProfile(int player, const char* oldName, const char* newName);
int DeleteProfile(const char* name);
int LoadProfileTotals(int player, const char* name);
int SaveResultToProfile(int player, const char* name);
int LoadProfileDiary(int player, const char* name);
int SaveDiaryToProfile(int player, const char* name);
void BuildTodayDiaryEntry();
void ReloadWorkoutTotals();

// The live settings a profile's settings slot gives: each field brought into its range.
WorkoutPlayerSettings ClampedSettings(const WorkoutPlayerSettings& filed);
