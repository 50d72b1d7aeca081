/*
 * Keeps the table of dancer slots and the pair now dancing, all in the global dancerState.
 * LoadCharacterDlls fills the slots, built-in records first and checked plug-ins after, then
 * derives availability from the saved grades and reads the pictures. Choosing a dancer, by hand or
 * at random, goes through IsCharacterAvailable, so the slots must be loaded before that. A record
 * with a null offset table takes its images from data.bin, any other from its own data file.
 * ResetDancerState undoes the loading.
 */
#include "gameplay/stage/dancers.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <new>

#include "gameplay/play/player_records.h"
#include "gameplay/stage/dancer_figure.h"
#include "pc_psx/texture_pages.h"
#include "platform/c_runtime.h"
#include "platform/win_file.h"
#include "platform/win_time.h"
#include "platform/win_window.h"
#include "runtime/draw/texture_transfer.h"
#include "runtime/saves/song_high_score_record.h"
#include "runtime/screens/flow_utils.h"
#include "runtime/songs/character_data.h"
#include "runtime/songs/data_archive.h"
#include "runtime/songs/file_services.h"
#include "runtime/songs/music_database.h"
#include "runtime/songs/song_files.h"

// Matches what ResetDancerState leaves: both pairs hold slots 0 and 6, and the slot tables are
// empty.
DancerState dancerState = {{0, 6}, {0, 6}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}};

namespace {

constexpr const char* kPluginFolder = "character_dll";
constexpr size_t kNameListSize = 1024;
constexpr size_t kPluginPathSize = 256;
constexpr int kMaxPluginTextures = 64;
constexpr int kMaxPluginParts = 256;
constexpr int32_t kMaxPluginOffsets = 1 << 16;
constexpr size_t kTextureNameLimit = 260;

// The built-in records and the storage their pointers lead to, made on first use.
struct BuiltInRecords {
  // Set last in BuildBuiltIns, so later calls return at once and the record pointers handed out
  // stay valid.
  bool built = false;
  FigureModel models[kBuiltInCharacterCount];
  char names[kBuiltInCharacterCount][kBuiltInMaxTextures][16];
  const char* namePointers[kBuiltInCharacterCount][kBuiltInMaxTextures];
  CharacterDllHeader headers[kBuiltInCharacterCount];
};
BuiltInRecords* builtIns = nullptr;

void BuildBuiltIns() {
  if (builtIns != nullptr && builtIns->built) return;
  // The empty parentheses zero the whole block, so name pointers past a character's texture count
  // are null.
  if (builtIns == nullptr) builtIns = new BuiltInRecords();
  for (int i = 0; i < kBuiltInCharacterCount; ++i) {
    const BuiltInCharacter& c = BuiltInCharacters[i];
    BuildFigureModel(c.look, c.roles, c.partCount, &builtIns->models[i]);
    for (int t = 0; t < c.textureCount && t < kBuiltInMaxTextures; ++t) {
      // Named after the image's entry, so two characters that share an image share its texture.
      std::snprintf(builtIns->names[i][t], sizeof builtIns->names[i][t], "%04d.bmp",
                    static_cast<int>(c.textureEntries[t]));
      builtIns->namePointers[i][t] = builtIns->names[i][t];
    }
    CharacterDllHeader& h = builtIns->headers[i];
    h = {};
    h.slot = c.slot;
    h.twelveSets = c.twelveSets;
    h.scale = c.scale;
    h.textureNames = builtIns->namePointers[i];
    h.textureEntries = c.textureEntries;
    h.model = &builtIns->models[i].record;
    // The null table is what marks a record as built in; ReadCharacterEntry and
    // LoadCharacterBackground branch on it.
    h.dataOffsets = nullptr;
    h.dataFileName = nullptr;
    h.pictureEntry = c.pictureEntry;
    h.portraitEntry = 0;
    h.backgroundEntry = c.backgroundEntry;
    h.dataOffsetCount = 0;
  }
  builtIns->built = true;
}

// Plug-in libraries whose records are registered; they stay loaded until the reset.
HMODULE plugins[kCharacterSlotCount];

bool ValidSlot(int slot) {
  return slot >= 0 && slot < kCharacterSlotCount;
}

// Gives -1 for a path that does not fit, a file that does not open or a failed seek.
// IsCharacterRecordSound refuses a negative size, so these failures need no separate handling.
int64_t PluginFileSize(const char* name) {
  char base[MAX_PATH];
  char path[MAX_PATH];
  if (GetBaseDirectory(base) == 0 ||
      !PathJoin(path, sizeof path, base, "\\", kPluginFolder, "\\", name)) {
    return -1;
  }
  FILE* f = win::fopen(path, "rb");
  if (f == nullptr) return -1;
  int64_t size = -1;
  if (std::fseek(f, 0, SEEK_END) == 0) size = std::ftell(f);
  std::fclose(f);
  return size;
}

// Reads count + 1 values, where item i spans ranges[i] up to ranges[i + 1]. Because the values may
// not fall, checking the first against 0 and the rest against the limit bounds them all. With one
// bone and 4 vertices, {0, 4} passes and {0, 5} does not. Equal neighbours are an empty range and
// are allowed.
bool RangesSound(const int32_t* ranges, int32_t count, int32_t limit) {
  if (ranges == nullptr) return false;
  if (ranges[0] < 0) return false;
  for (int32_t i = 0; i < count; ++i) {
    if (ranges[i + 1] < ranges[i] || ranges[i + 1] > limit) return false;
  }
  return true;
}

// Deleting null does nothing and the pointers are nulled afterwards, so this may run on an empty
// slot or twice in a row. The slot must be valid; it is not checked here.
void FreeBlocks(int slot) {
  delete[] dancerState.picture[slot];
  delete[] dancerState.portrait[slot];
  dancerState.picture[slot] = dancerState.portrait[slot] = nullptr;
  dancerState.pictureSize[slot] = dancerState.portraitSize[slot] = 0;
}

// Slots 14..17 and 20..23 are earned: 14, 20, 15, 21, 16 by a good grade on any chart of one
// block of eight songs; 22, 17, 23 by a grade on every song's BASIC, TRICK or MANIAC chart.
constexpr int kBlockSlots[5] = {14, 20, 15, 21, 16};
constexpr int kChartCount = kRecordChartSlots;

}  // namespace

const CharacterDllHeader* BuiltInCharacterRecord(int slot) {
  if (slot < 0 || slot >= kBuiltInCharacterCount) return nullptr;
  BuildBuiltIns();
  // Searched by slot number, so the catalog's order need not follow the slots.
  for (const CharacterDllHeader& h : builtIns->headers) {
    if (h.slot == slot) return &h;
  }
  return nullptr;
}

// The checks build on each other: counts first, then the pointers, then the ranges, and the
// contents last. Moving a content check forward would read tables through counts or pointers not
// yet checked.
bool IsCharacterModelSound(const ModelRecord* m) {
  if (m == nullptr) return false;
  if (m->textureCount < 0 || m->textureCount > kMaxPluginTextures || m->partCount < 0 ||
      m->partCount > kMaxPluginParts || m->vertexCount <= 0 || m->vertexCount > 65535 ||
      m->triangleCount <= 0 || m->triangleCount > (1 << 20) || m->boneCount < 0 ||
      m->boneCount > 256) {
    return false;
  }
  if (m->vertices == nullptr || m->indices == nullptr ||
      (m->partCount > 0 && m->parts == nullptr)) {
    return false;
  }
  // The cap of 1 << 20 triangles keeps this product at 3145728 or less, well inside 32 bits.
  const int32_t indexCount = m->triangleCount * 3;
  if (!RangesSound(m->boneRanges, m->boneCount, m->vertexCount) ||
      !RangesSound(m->partRanges, m->partCount, indexCount)) {
    return false;
  }
  for (int32_t i = 0; i < indexCount; ++i) {
    if (m->indices[i] >= m->vertexCount) return false;
  }
  for (int32_t p = 0; p < m->partCount; ++p) {
    const ModelPart& part = m->parts[p];
    if (part.variantCount < 0 || part.variantCount > 16) return false;
    if (part.variantCount > 0 && part.variants == nullptr) continue;  // drawn untextured
    for (int32_t v = 0; v < part.variantCount; ++v) {
      // Variants are texture numbers, so with one texture 0 is the sole value that passes.
      if (part.variants[v] < 0 || part.variants[v] >= m->textureCount) return false;
    }
  }
  for (int32_t i = 0; i < m->vertexCount; ++i) {
    const ModelVertex& v = m->vertices[i];
    // Coordinates reach the rasterizer: they must be numbers.
    if (!std::isfinite(v.x) || !std::isfinite(v.y) || !std::isfinite(v.z) || !std::isfinite(v.nx) ||
        !std::isfinite(v.ny) || !std::isfinite(v.nz) || !std::isfinite(v.u) ||
        !std::isfinite(v.v)) {
      return false;
    }
  }
  return true;
}

// Holds for plug-in records only: a built-in record has no offset table or data file name and
// would be refused. The slot is checked for range here, while whether it is free is left to
// LoadCharacterDlls.
bool IsCharacterRecordSound(const CharacterDllHeader* h, int64_t dataFileSize) {
  if (h == nullptr || !ValidSlot(h->slot)) return false;
  if (!std::isfinite(h->scale) || h->scale <= 0.0f || h->scale > 100.0f) return false;
  // The bounded length check comes first, so a name without a terminator is refused before the
  // name check reads it.
  if (h->dataFileName == nullptr || strnlen(h->dataFileName, MAX_PATH) >= MAX_PATH ||
      !win::IsValidWindowsName(h->dataFileName)) {
    return false;
  }
  // Entry i lies between offsets i and i + 1, so n offsets describe n - 1 entries and two is the
  // least that holds one.
  if (h->dataOffsets == nullptr || h->dataOffsetCount < 2 ||
      h->dataOffsetCount > kMaxPluginOffsets) {
    return false;
  }
  if (h->dataOffsets[0] < 0) return false;
  for (int32_t i = 0; i + 1 < h->dataOffsetCount; ++i) {
    if (h->dataOffsets[i + 1] < h->dataOffsets[i]) return false;
  }
  // The offsets never fall, so comparing the last with the file size covers the others. Offsets 0,
  // 100, 200, 300 need a file of at least 300 bytes.
  if (dataFileSize < 0 || h->dataOffsets[h->dataOffsetCount - 1] > dataFileSize) return false;
  const ModelRecord* model = static_cast<const ModelRecord*>(h->model);
  if (!IsCharacterModelSound(model)) return false;
  // A model without textures may leave both tables null, as nothing is then read from them.
  if (model->textureCount > 0 && (h->textureNames == nullptr || h->textureEntries == nullptr)) {
    return false;
  }
  for (int32_t t = 0; t < model->textureCount; ++t) {
    if (h->textureNames[t] == nullptr ||
        strnlen(h->textureNames[t], kTextureNameLimit) >= kTextureNameLimit) {
      return false;
    }
  }
  return true;
}

// The caller owns the returned block and frees it with delete[]. The size is set only after a
// complete read, so a null block goes with size 0.
uint8_t* ReadCharacterEntry(const CharacterDllHeader* h, int entry, int32_t* size) {
  *size = 0;
  if (h == nullptr) return nullptr;
  int32_t bytes = 0;
  if (h->dataOffsets == nullptr) {
    // Entry numbers of a record are not checked when it is registered, so the archive range is
    // tested here.
    if (entry < 0 || entry >= kDataArchiveEntryCount) return nullptr;
    bytes = static_cast<int32_t>(DataBinEntrySize(entry));
  } else {
    bytes = CharacterDataEntrySize(h, entry);
  }
  if (bytes <= 0) return nullptr;
  uint8_t* block = new (std::nothrow) uint8_t[static_cast<size_t>(bytes)];
  if (block == nullptr) return nullptr;
  const bool read = h->dataOffsets == nullptr
                        ? DataBinRead(entry, block, static_cast<size_t>(bytes)) != 0
                        : ReadCharacterDataEntry(h, entry, block, static_cast<size_t>(bytes)) != 0;
  if (!read) {
    delete[] block;
    return nullptr;
  }
  *size = bytes;
  return block;
}

void ResetDancerState() {
  for (int s = 0; s < kCharacterSlotCount; ++s) {
    FreeBlocks(s);
    // A plug-in's record lies in its library's memory, so its header pointer is dead from here
    // until the state is cleared below.
    if (plugins[s] != nullptr) FreeLibrary(plugins[s]);
    plugins[s] = nullptr;
  }
  // Must follow the loop: clearing first would lose the block pointers that FreeBlocks deletes.
  dancerState = {};
  dancerState.previous[0] = dancerState.current[0] = 0;
  dancerState.previous[1] = dancerState.current[1] = 6;
}

void LoadCharacterDlls() {
  BuildBuiltIns();
  // Built-in records go in first, so a plug-in that claims one of their slots finds it taken.
  for (const CharacterDllHeader& h : builtIns->headers) dancerState.header[h.slot] = &h;
  if (DirectoryExists(nullptr, kPluginFolder) && CountFilesByExtension(kPluginFolder, "dll") > 0) {
    char names[kNameListSize] = {};
    // Names that do not fit the list are left out, as are paths that do not fit.
    int listed = ListFilesByExtension(names, sizeof names, kPluginFolder, "dll");
    const char* name = names;
    // The list is a run of zero-terminated names; stepping by the length plus one reaches the
    // next, also when a name is skipped with continue.
    for (int i = 0; i < listed; ++i, name += std::strlen(name) + 1) {
      char path[kPluginPathSize];
      if (!PathJoin(path, sizeof path, kPluginFolder, "\\", name)) continue;
      HMODULE module = LoadLibraryA(path);
      if (module == nullptr) continue;
      // The export is the record itself, not a function to call, so its address is used directly.
      auto* h = static_cast<const CharacterDllHeader*>(GetProcAddress(module, "dll_header"));
      bool registered = false;
      // The order of these tests matters: the slot is in range before it indexes the table, and
      // the file name is checked before it becomes part of a path. Since the slot must be empty,
      // the first library listed for a slot keeps it.
      if (h != nullptr && ValidSlot(h->slot) && dancerState.header[h->slot] == nullptr &&
          h->dataFileName != nullptr && strnlen(h->dataFileName, MAX_PATH) < MAX_PATH &&
          win::IsValidWindowsName(h->dataFileName) && FileExists(kPluginFolder, h->dataFileName) &&
          IsCharacterRecordSound(h, PluginFileSize(h->dataFileName))) {
        dancerState.header[h->slot] = h;
        // The library has to stay loaded as long as the record is in use, so its handle is kept
        // for ResetDancerState to free.
        plugins[h->slot] = module;
        registered = true;
      }
      if (!registered) FreeLibrary(module);
    }
  }
  UpdateCharacterAvailability();
  for (int s = 0; s < kCharacterSlotCount; ++s) {
    const CharacterDllHeader* h = dancerState.header[s];
    if (h == nullptr) continue;
    // Frees blocks from an earlier load, so a repeated call does not leak them. The loop goes by
    // record, not availability, so locked dancers get their pictures too.
    FreeBlocks(s);
    dancerState.picture[s] = ReadCharacterEntry(h, h->pictureEntry, &dancerState.pictureSize[s]);
    // A built-in record has portrait entry 0, which would otherwise fetch archive entry 0 as a
    // portrait.
    if (h->dataOffsets != nullptr) {
      dancerState.portrait[s] =
          ReadCharacterEntry(h, h->portraitEntry, &dancerState.portraitSize[s]);
    }
  }
}

int32_t GetCharacterPictureSize(int slot) {
  return ValidSlot(slot) ? dancerState.pictureSize[slot] : 0;
}
const uint8_t* GetCharacterPicture(int slot) {
  return ValidSlot(slot) ? dancerState.picture[slot] : nullptr;
}
int32_t GetCharacterPortraitSize(int slot) {
  return ValidSlot(slot) ? dancerState.portraitSize[slot] : 0;
}
const uint8_t* GetCharacterPortrait(int slot) {
  return ValidSlot(slot) ? dancerState.portrait[slot] : nullptr;
}

bool IsCharacterAvailable(int slot) {
  return ValidSlot(slot) && dancerState.header[slot] != nullptr && dancerState.available[slot] != 0;
}

int UpdateCharacterAvailability() {
  uint8_t grades[kBuiltInSongCount][kChartCount] = {};
  for (int i = 0; i < kBuiltInSongCount; ++i) {
    // A file that cannot be read leaves the record zero: no grades.
    uint8_t bytes[kSongHighScoreRecordSize] = {};
    // The extra byte keeps the name terminated even when it fills the whole field.
    char shortName[kSongShortNameSize + 1] = {};
    std::memcpy(shortName, MusicDatabase.songs[i].shortName, kSongShortNameSize);
    ReadSongRecords(shortName, bytes, sizeof bytes);
    SongHighScoreRecord record;
    SongHighScoreFromBytes(bytes, sizeof bytes, record);
    std::memcpy(grades[i], record.grade, kChartCount);
  }
  // Grade 0 means none, and 1 to 3 are the good ones, lower being better. A 4 or above does not
  // count for a block.
  auto goodGrade = [](uint8_t g) { return g >= 1 && g <= 3; };
  bool block[5] = {};
  for (int b = 0; b < 5; ++b) {
    // Block b covers songs 8b to 8b + 7: song 23 falls in block 2, which earns kBlockSlots[2],
    // slot 15. The five blocks read songs 0 to 39.
    for (int i = b * 8; i < b * 8 + 8; ++i) {
      for (int c = 0; c < kChartCount; ++c) block[b] = block[b] || goodGrade(grades[i][c]);
    }
  }
  // Every song graded on one difficulty, in any of its three styles.
  auto everySong = [&](int difficulty) {
    for (int i = 0; i < kBuiltInSongCount; ++i) {
      // A chart's index is style times 3 plus difficulty, so difficulty 1 looks at charts 1, 4 and
      // 7. Any grade other than 0 counts, however low.
      if (grades[i][difficulty] == 0 && grades[i][difficulty + 3] == 0 &&
          grades[i][difficulty + 6] == 0) {
        return false;
      }
    }
    return true;
  };
  // Every registered slot starts as available, and the two loops below then overwrite the earned
  // ones. They must come after this, or the locks would be lost.
  for (int s = 0; s < kCharacterSlotCount; ++s) {
    dancerState.available[s] = dancerState.header[s] != nullptr ? 1 : 0;
  }
  for (int b = 0; b < 5; ++b) {
    if (dancerState.header[kBlockSlots[b]] != nullptr)
      dancerState.available[kBlockSlots[b]] = block[b];
  }
  // Pairs of slot and difficulty.
  const int earned[3][2] = {{22, 0}, {17, 1}, {23, 2}};
  for (const auto& e : earned) {
    if (dancerState.header[e[0]] != nullptr) dancerState.available[e[0]] = everySong(e[1]) ? 1 : 0;
  }
  return kCharacterSlotCount;
}

// A position outside 0 and 1 changes nothing, while a slot that is locked, empty or out of range
// clears the position. The previous pair is left alone.
void SetDancerCharacter(int position, int slot) {
  if (position < 0 || position > 1) return;
  dancerState.current[position] =
      IsCharacterAvailable(slot) ? static_cast<uint8_t>(slot) : kNoDancer;
}

namespace {

uint8_t DrawSlot() {
  // The sum is unsigned, so it may wrap without harm, and the remainder keeps the slot in 0..47.
  uint32_t v = static_cast<uint32_t>(win::rand()) + static_cast<uint32_t>(timeGetTime());
  return static_cast<uint8_t>(v % kCharacterSlotCount);
}

// Redraws position's dancer until it differs from its previous one (and from `other`) and is
// available. With too few slots to choose from the draw would never end: after enough tries the
// first slot that fits is taken, or none.
void Redraw(int position, int other) {
  uint8_t& c = dancerState.current[position];
  auto fits = [&](int slot) {
    return slot != dancerState.previous[position] && IsCharacterAvailable(slot) &&
           (other < 0 || slot != other);
  };
  // The current slot is tested before anything is drawn, so one set by SetDancerCharacter stays if
  // it already fits. After an earlier Redraw it equals the previous one and a new draw is certain.
  for (int tries = 0; !fits(c); ++tries) {
    if (tries >= 4096) {
      c = kNoDancer;
      for (int s = 0; s < kCharacterSlotCount; ++s) {
        if (fits(s)) {
          c = static_cast<uint8_t>(s);
          break;
        }
      }
      break;
    }
    c = DrawSlot();
  }
  // Recording the result here is what makes the next call move on to a different dancer.
  dancerState.previous[position] = c;
}

}  // namespace

int PickRandomDancers() {
  Redraw(0, -1);
  // Position 0 has to be settled first, as position 1 avoids its result. If position 0 ended as
  // none, 255 matches no slot and excludes nothing.
  Redraw(1, dancerState.current[0]);
  int variant = GetPlayVariantFlag();
  // Only the current entry is cleared; the drawn slot stays in the previous pair, and the next
  // draw avoids it.
  if (variant != 0) dancerState.current[1] = kNoDancer;
  return variant;
}

void PickRandomFirstDancer() {
  Redraw(0, -1);
}

void LoadCharacterBackground() {
  const int player = playModeFlags.mainPlayer;
  if (player != 0 && player != 1) return;
  const int slot = dancerState.current[player];
  // Also covers kNoDancer, which lies outside the slot range, so the table below is not indexed
  // with 255.
  if (!IsCharacterAvailable(slot)) return;
  const CharacterDllHeader* h = dancerState.header[slot];
  if (h->dataOffsets != nullptr) {
    int32_t size = 0;
    uint8_t* block = ReadCharacterEntry(h, h->backgroundEntry, &size);
    if (block == nullptr) return;
    CreateTexturePageFromImage(640, 0, 160, 480, block, static_cast<uint32_t>(size));
    delete[] block;
    return;
  }
  TexImageDesc images[2] = {};
  // A built-in background goes by its archive entry number through a transfer list, to the same
  // 160 x 480 area at (640, 0) that a plug-in's image fills above.
  images[0] = {40, 640, 0, 256, 1, 10, 640, 0, 160, 480, h->backgroundEntry};
  TexTransList list{images, nullptr};
  TexTransList* holder = &list;
  TexTransSub2(&holder);
}
