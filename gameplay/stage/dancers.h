// Dancer characters: the 48 character slots (24 built in, the rest from plug-ins in the folder
// "character_dll"), their availability earned by grades, their select pictures, portraits and
// backgrounds, and the dancer pair (the two current dancers and the two chosen before them).
#pragma once

#include <cstdint>

#include "gameplay/stage/dancer_catalog.h"
#include "runtime/songs/character_dll_header.h"

struct Object3D;
struct ModelRecord;

constexpr uint8_t kNoDancer = 255;

struct DancerState {
  uint8_t previous[2];    // the pair chosen before the current one
  uint8_t current[2];     // slot per position; kNoDancer = none
  Object3D* object[2];    // the position's model object, null when none is loaded
  int32_t motionMode[2];  // 0 start, 1 intro, 2 choose set, 3 dancing
  int32_t motionSet[2];   // index into the character's set order
  int32_t motionStep[2];  // motion inside the current list
  const CharacterDllHeader* header[kCharacterSlotCount];  // null: empty slot
  int32_t available[kCharacterSlotCount];
  uint8_t* picture[kCharacterSlotCount];  // select picture blocks
  int32_t pictureSize[kCharacterSlotCount];
  uint8_t* portrait[kCharacterSlotCount];  // plug-ins only
  int32_t portraitSize[kCharacterSlotCount];
};

extern DancerState dancerState;

// Frees the picture blocks, unloads the plug-ins and empties every slot; both pairs (0, 6).
void ResetDancerState();

// Registers the built-in records, loads the plug-ins, works out availability and reads every
// registered slot's picture (and a plug-in's portrait). Once at start-up.
void LoadCharacterDlls();

// The built-in record of a slot 0..23 (its model built on first use), or null.
const CharacterDllHeader* BuiltInCharacterRecord(int slot);

// A plug-in's record is outside data: true when its slot, scale, data-file name, offset table
// and model hold together (every count, range and index inside its tables and the data file of
// `dataFileSize` bytes). Entry numbers are checked where they are read.
bool IsCharacterRecordSound(const CharacterDllHeader* header, int64_t dataFileSize);
// The same for a model record alone.
bool IsCharacterModelSound(const ModelRecord* model);

int32_t GetCharacterPictureSize(int slot);
const uint8_t* GetCharacterPicture(int slot);
int32_t GetCharacterPortraitSize(int slot);
const uint8_t* GetCharacterPortrait(int slot);

bool IsCharacterAvailable(int slot);
// Recomputes the flags from the built-in songs' high-score records; 48.
int UpdateCharacterAvailability();
// current[position] = slot when it is available, else none.
void SetDancerCharacter(int position, int slot);
// Draws a new random pair, each different from its previous one and from each other; the
// second is none in the six-panel variant. Returns the play-variant flag.
int PickRandomDancers();
// Draws current[0] anew as the pair draw does and makes it the previous one too.
void PickRandomFirstDancer();
// The main player's dancer's background picture into VRAM at (640, 0), 160 x 480.
void LoadCharacterBackground();

// Reads entry n of a record's images (data.bin for a built-in record, its data file for a
// plug-in) into a new block; null and *size 0 when it cannot be read or allocated.
uint8_t* ReadCharacterEntry(const CharacterDllHeader* header, int entry, int32_t* size);
