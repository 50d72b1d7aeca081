// The keyboard and joypad assignment profiles: the built-in defaults of the two active tables,
// four numbered user profiles of each kind kept in 112-byte files ("user%d.bin" in
// data\key_assignment, "joyUser%d.bin" in data\joy_assignment), the active profile numbers,
// and the translation between the file layout and the table layout.
#pragma once

#include <cstdint>

constexpr int kProfileCount = 4;
constexpr int kProfileFileSize = 112;
constexpr int kAssignmentWords = 28;  // index 2 x action + player

enum class ProfileKind : uint8_t { Key, Joy };

// The four profile images of one kind, in the file layout: the load buffer of a profile and the
// working store of the configuration screens.
struct ProfileSlots {
  ProfileKind kind;
  uint8_t image[kProfileCount][kProfileFileSize];
};

extern ProfileSlots KeyProfileSlots;
extern ProfileSlots JoyProfileSlots;
// -1 for the built-in defaults, else the profile last made active; kept in the active tables.
extern int32_t& KeyProfileNumber;
extern int32_t& JoyProfileNumber;

void SelectKeyProfile(int32_t number);
void SelectJoyProfile(int32_t number);
int32_t GetKeyProfile();
int32_t GetJoyProfile();

bool ReadKeyProfileFile(ProfileSlots& slots, int number);
bool ReadJoyProfileFile(ProfileSlots& slots, int number);
// The profile folder's full path (260 characters), creating "data" and the folder when missing.
void MakeKeyProfileFolder(char* pathOut);
void MakeJoyProfileFolder(char* pathOut);

void ProfileToAssignment(const ProfileSlots& slots, int number);
void AssignmentToProfile(ProfileSlots& slots, int number);

void SetDefaultKeyAssignment();
void SetDefaultJoyAssignment();

void LoadKeyProfileSlots();
void LoadJoyProfileSlots();
int SaveKeyProfiles(int selected);
int SaveJoyProfiles(int selected);

// Numbers back to -1, slots cleared, defaults active (tests).
void ResetAssignmentProfiles();
