/*
 * Runs the wheel as a phase machine: EnterMusicSelectWheel prepares the state and starts load job
 * 14, then each call of RunMusicSelectWheel does one step of the current phase, draws the screen
 * and advances the timer. The browse steps turn held pads into a new group or song and hand over
 * to the turn, slide or decide phases. BuildMusicGroups cuts the song table into key lists,
 * through which the other functions find their songs. The state exists twice, live and saved; the
 * set-up in Open restores the saved copy, so Enter has to come before the first frame.
 */
#include "frontend/music_wheel.h"

#include <cstdio>
#include <cstring>

#include "gameplay/play/player_records.h"
#include "pc_psx/cd_audio.h"
#include "pc_psx/pad_predicates.h"
#include "pc_psx/sound_effects.h"
#include "pc_psx/texture_pages.h"
#include "runtime/draw/c_init.h"
#include "runtime/draw/prim_builders.h"
#include "runtime/game_ids.h"
#include "runtime/screens/flow_utils.h"
#include "runtime/screens/game_rand.h"
#include "runtime/screens/load_jobs.h"
#include "runtime/songs/banners.h"
#include "runtime/songs/song_queries.h"
#include "runtime/songs/song_table.h"
#include "workout/song_records.h"

// Written on the first entry and again at each decision; Open copies it back, which returns the
// cursor to where the last decision was made.
MusicWheelState musicWheelSaved;
MusicWheelScreen musicWheelScreen;

namespace {

MusicWheelState liveWheel;

constexpr int kRestOffset = -20;
constexpr int kRadiusX = 102;
constexpr int kRadiusY = 59;
constexpr int kBannerSlotW = 64;  // VRAM words of a group banner slot
constexpr int kBannerSlotH = 55;
constexpr int kRandomDraws = 64;  // random draws before the table is searched in order

MusicWheelState& W() {
  return *musicWheel;
}
MusicWheelScreen& S() {
  return musicWheelScreen;
}

uint32_t Clock() {
  return sessionGlobals.frameCounter.load(std::memory_order_relaxed);
}

bool InWorkout() {
  return playModeFlags.workout != 0;
}

// The timer counts the frames of a phase from 0; it moves on at the end of each frame.
void SetPhase(WheelPhase phase) {
  S().phase = phase;
  // RunMusicSelectWheel adds one after the phase's step, so the new phase sees 0 on its first
  // frame. The drawing in between already sees the new phase, with timer -1.
  S().timer = -1;
}

// Null for RANDOM (-1) and past the built groups, so callers may pass currentGroup unchecked and
// test the result.
const MusicGroup* Group(int group) {
  return group >= 0 && group < W().groupCount ? &W().groups[group] : nullptr;
}

int GroupSongCount(int group) {
  const MusicGroup* g = Group(group);
  return g != nullptr ? g->count : 0;
}

// The carousel angle that puts song `index` of `count` in front.
int RestAngle(int index, int count) {
  // Song 3 of 8 gives -1536. The division drops the same fraction as i * 4096 / n in
  // PlaceOnCarousel, so the two cancel exactly: with 3 songs, -1365 and 1365.
  return count > 0 ? -index * 4096 / count : 0;
}

void SetCurrentSong(const SongRecord* song) {
  // A null song leaves the previous one current, so the index and the record stay a matching pair.
  if (song == nullptr) return;
  sessionGlobals.songIndex = static_cast<int16_t>(song->key);
  sessionGlobals.songRecord = song;
}

// RANDOM draws a song that passes the filter; with none, RANDOM is not offered and the current
// group must be a real one.
void PickRandomSong() {
  S().randomSlot = DrawRandomWheelSlot();
}

void LeaveRandomIfNotOffered() {
  if (IsRandomOffered()) return;
  MusicWheelState& w = W();
  if (w.currentGroup < 0) w.currentGroup = 0;
  if (w.firstVisible < 0) w.firstVisible = 0;
  // Group 6 with firstVisible 0 scrolls the list to 2 and puts the cursor in row 4. The last step
  // restores the rule that currentGroup is firstVisible + cursorRow.
  if (w.currentGroup < w.firstVisible) w.firstVisible = w.currentGroup;
  if (w.currentGroup > w.firstVisible + 4) w.firstVisible = w.currentGroup - 4;
  w.cursorRow = w.currentGroup - w.firstVisible;
}

// The first held input of each playing player, in the order up, down, left, right, start.
enum WheelInput : uint32_t { kInUp = 1, kInDown = 2, kInLeft = 4, kInRight = 8, kInStart = 16 };
uint32_t HeldInputs() {
  // A player adds one bit at most, but two players can set different bits; the browse functions
  // settle that by the order of their tests.
  uint32_t inputs = 0;
  for (int p = 0; p < kPlayerCount; ++p) {
    const uint8_t style = playerRecords[p].settings.style;
    if (style == kStyleNone || style == kStyleDoubleSecond) continue;
    if (IsPadUpHeld(p)) {
      inputs |= kInUp;
    } else if (IsPadDownHeld(p)) {
      inputs |= kInDown;
    } else if (IsPadLeftHeld(p)) {
      inputs |= kInLeft;
    } else if (IsPadRightHeld(p)) {
      inputs |= kInRight;
    } else if (IsPadStartHeld(p)) {
      inputs |= kInStart;
    }
  }
  return inputs;
}

void ChooseRandomAndDecide() {
  MusicWheelState& w = W();
  // Saved while the cursor is still on RANDOM, so the next opening returns to that row and not to
  // the drawn song's group.
  musicWheelSaved = w;
  PlaySound(kSoundDecide);
  int group = 0, index = 0;
  // False means that no group holds a song: the phase stays Browse.
  if (!FindSongInGroups(S().randomSlot, &group, &index)) return;
  // The upload reads currentGroup, so the group is set first. RANDOM shows no carousel, so banners
  // and angle must be in place before the decide phases draw one.
  w.currentGroup = group;
  w.songIndex = index;
  UploadGroupBanners();
  SelectWheelSong(group, index);
  S().angle = RestAngle(index, GroupSongCount(group));
  SetPhase(WheelPhase::DecideStart);
}

void BrowseRandom() {
  MusicWheelState& w = W();
  // Drawn anew each frame, so the choice depends on the frame in which start is held.
  PickRandomSong();
  const int tableCount = SongTable.count > 0 ? SongTable.count : 1;
  // Only for show: the title runs through the table one slot a frame, wrapping at its end, while
  // start takes randomSlot. The count is at least 1 to keep the modulo valid.
  SetCurrentSong(GetSongByIndex(S().timer % tableCount));
  if ((S().timer & 1) != 0) PlaySound(kSoundTick);
  const uint32_t in = HeldInputs();
  if ((in & kInDown) != 0 && w.groupCount > 0) {
    w.currentGroup = 0;
    // RANDOM stands in row 0, so group 0 is in row 1. With no carousel to slide out, the slide
    // begins at SlideLoad.
    w.cursorRow = 1;
    w.songIndex = 0;
    S().slideUp = 0;
    SetPhase(WheelPhase::SlideLoad);
    if (!InWorkout()) SelectWheelSong(0, 0);
  } else if ((in & kInStart) != 0 && S().randomSlot >= 0) {
    ChooseRandomAndDecide();
  }
}

void BrowseGroup() {
  MusicWheelState& w = W();
  const int n = GroupSongCount(w.currentGroup);
  const MusicGroup* g = Group(w.currentGroup);
  if (g != nullptr && n > 0) {
    SetCurrentSong(FindSongByKey(g->keys[w.songIndex]));
    // Set before the input is read, so the TurnStart frame still draws the old angle after
    // songIndex has moved on.
    S().angle = RestAngle(w.songIndex, n);
  }
  const uint32_t in = HeldInputs();
  if ((in & kInUp) != 0) {
    if (w.currentGroup == 0 && !IsRandomOffered()) return;
    S().previousGroup = w.currentGroup;
    w.currentGroup -= 1;
    w.cursorRow -= 1;
    if (w.cursorRow < 0) {
      // Above the top row the list scrolls and the cursor stays in row 0; -1, the RANDOM row, is
      // the limit.
      w.firstVisible = w.firstVisible - 1 < -1 ? -1 : w.firstVisible - 1;
      w.cursorRow = 0;
    }
    S().slideUp = 1;
    SetPhase(WheelPhase::SlideStart);
    return;
  }
  if ((in & kInDown) != 0) {
    if (w.currentGroup >= w.groupCount - 1) return;
    S().previousGroup = w.currentGroup;
    w.currentGroup += 1;
    const int rows = w.groupCount < 4 ? w.groupCount : 4;
    w.cursorRow += 1;
    // With 10 groups, group 3 in row 4 and firstVisible -1, down gives group 4: the cursor stays
    // in row 4 and firstVisible becomes 0. The limit groupCount - 5 leaves the last group in the
    // bottom row.
    if (w.cursorRow > rows) {
      w.cursorRow = rows;
      w.firstVisible =
          w.firstVisible + 1 > w.groupCount - 5 ? w.groupCount - 5 : w.firstVisible + 1;
    }
    S().slideUp = 0;
    SetPhase(WheelPhase::SlideStart);
    return;
  }
  if ((in & kInRight) != 0) {
    if (n > 1) {
      w.songIndex = (w.songIndex + 1) % n;
      S().turnLeft = 0;
      SetPhase(WheelPhase::TurnStart);
      if (!InWorkout()) SelectWheelSong(w.currentGroup, w.songIndex);
    }
    return;
  }
  if ((in & kInLeft) != 0) {
    if (n > 1) {
      // Adding n - 1 keeps the value from going negative: song 0 of 8 wraps to 7.
      w.songIndex = (w.songIndex + n - 1) % n;
      S().turnLeft = 1;
      SetPhase(WheelPhase::TurnStart);
      if (!InWorkout()) SelectWheelSong(w.currentGroup, w.songIndex);
    }
    return;
  }
  // A group whose songs were all filtered out has nothing to choose.
  if ((in & kInStart) != 0 && n > 0) {
    musicWheelSaved = w;
    PlaySound(kSoundDecide);
    SetPhase(WheelPhase::DecideStart);
  }
}

// Phase 0: the saved state back, the groups and the current song; then the load job.
void Open() {
  MusicWheelState& w = W();
  // The phase repeats while the load job runs, but the set-up must happen once.
  if (S().opened == 0) {
    w = musicWheelSaved;
    // The saved groups may have been built under another filter, so they are rebuilt before the
    // saved cursor is checked against them.
    BuildMusicGroups();
    LeaveRandomIfNotOffered();
    if (w.currentGroup < 0) {
      PickRandomSong();
    } else {
      // The rebuilt list can be shorter than the saved position; group and song are pulled back to
      // the last valid one, or to 0 when there is none.
      if (w.currentGroup >= w.groupCount) w.currentGroup = w.groupCount > 0 ? w.groupCount - 1 : 0;
      const int n = GroupSongCount(w.currentGroup);
      if (w.songIndex >= n) w.songIndex = n > 0 ? n - 1 : 0;
      if (w.songIndex < 0) w.songIndex = 0;
      UploadGroupBanners();
      if (!InWorkout()) SelectWheelSong(w.currentGroup, w.songIndex);
    }
    S().radiusX = kRadiusX;
    S().radiusY = kRadiusY;
    S().angle = 0;
    S().offset = kRestOffset;
    S().opened = 1;
  }
  DrawFadeCurtain(0, 255, 100, 350);
  // Holds the curtain shut only while job 14 itself is active and unfinished.
  if (RunLoadJobStep() == 0 && loadJobState.jobActive != 0 && loadJobState.jobId == 14) return;
  SetPhase(WheelPhase::CurtainIn);
}

}  // namespace

MusicWheelState* musicWheel = &liveWheel;

int IsWheelSong(const SongRecord* song) {
  if (song == nullptr) return 0;
  // With the flag clear every existing song passes; otherwise a single zero byte of the three
  // leaves the song out.
  if (GetPlayVariantFlag() == 0) return 1;
  return song->availability352[0] != 0 && song->availability352[1] != 0 &&
                 song->availability352[2] != 0
             ? 1
             : 0;
}

void BuildMusicGroups() {
  MusicWheelState& w = W();
  // Unused keys keep the value 0xFEFE; only the first `count` entries are valid.
  std::memset(w.groups, 0xFE, sizeof w.groups);
  w.groupCount = 0;
  const SongRecord* first = GetSongByIndex(0);
  if (first == nullptr) return;
  MusicGroup* g = &w.groups[0];
  g->packKey = static_cast<int8_t>(GetSongPackIndex(first));
  g->number = 0;
  // The first table slot opens group 0 whatever the filter, but a song the filter leaves out
  // (no six-panel charts in six-panel play) is not offered: the group may stand empty.
  g->count = 0;
  if (IsWheelSong(first) != 0) g->keys[g->count++] = first->key;
  w.groupCount = 1;
  // Counts filtered songs too, so the group borders do not move with the filter: eight slots with
  // three songs left out make a group of five, and the ninth slot still opens the next group.
  int slotsTaken = 1;
  for (int j = 1; j < kSongTableCapacity; ++j) {
    const SongRecord* song = GetSongByIndex(j);
    if (song == nullptr) continue;
    const int8_t pack = static_cast<int8_t>(GetSongPackIndex(song));
    if (pack != g->packKey || slotsTaken >= kMusicGroupSongs) {
      // The table holds sixteen groups: the songs after them are not listed.
      if (w.groupCount >= kMusicGroupCapacity) break;
      // Twenty songs of one pack in a row become numbers 0, 1 and 2 with 8, 8 and 4 slots; a
      // change of pack key starts again at 0.
      const uint8_t number = pack != g->packKey ? 0 : static_cast<uint8_t>(g->number + 1);
      g = &w.groups[w.groupCount++];
      g->packKey = pack;
      g->number = number;
      g->count = 0;
      slotsTaken = 0;
    }
    ++slotsTaken;
    if (IsWheelSong(song) != 0) g->keys[g->count++] = song->key;
  }
}

void UploadGroupBanners() {
  const MusicGroup* g = Group(W().currentGroup);
  if (g == nullptr) return;
  // Two columns of four slots, 60 rows apart: song 5 goes to x 896, y 60. DrawCarouselBanner works
  // out the same places, so both have to change together.
  for (int i = 0; i < g->count && i < kMusicGroupSongs; ++i) {
    const int x = i < 4 ? 832 : 896;
    const int y = 60 * (i % 4);
    ReleaseVramArea(x, y, kBannerSlotW, kBannerSlotH);
    const SongRecord* song = FindSongByKey(g->keys[i]);
    if (song == nullptr) continue;
    if (IsBaseGameSong(song)) {
      // Every built-in banner shares one palette, kept at the banner area's corner.
      Tim_Trans(&BannerImageTable[GetSongBannerIndex(song)], x | 0x8000, y, 512, 256, 0);
    } else {
      // The page spans the picture itself, so the carousel's 128 x 32 texels show all of it.
      RECT place = {static_cast<int16_t>(x), static_cast<int16_t>(y), kBannerPictureWords,
                    kBannerPictureRows};
      LoadPackSongAsset(song, 14, nullptr, 0, reinterpret_cast<intptr_t>(&place));
    }
  }
}

void SelectWheelSong(int group, int index) {
  const MusicGroup* g = Group(group);
  // Cleared before the checks, so a failed selection does not leave the previous song's grades to
  // be drawn as medals.
  std::memset(&S().record, 0, sizeof S().record);
  if (g == nullptr || index < 0 || index >= g->count) return;
  const SongRecord* song = FindSongByKey(g->keys[index]);
  if (song == nullptr) return;
  SetCurrentSong(song);
  ReadSongHighScore(song->shortName, S().record);
}

bool FindSongInGroups(int slot, int* group, int* index) {
  const MusicWheelState& w = W();
  const SongRecord* song = GetSongByIndex(slot);
  for (int g = 0; g < w.groupCount; ++g) {
    for (int i = 0; i < w.groups[g].count; ++i) {
      if (song != nullptr && w.groups[g].keys[i] == song->key) {
        *group = g;
        *index = i;
        return true;
      }
    }
  }
  // Not listed: a group from the slot, the first that holds a song from there on.
  if (w.groupCount <= 0) return false;
  // Slot 21 with 4 groups starts at group 1; the scan wraps, so each group is tried once.
  const int from = (slot < 0 ? 0 : slot) % w.groupCount;
  for (int k = 0; k < w.groupCount; ++k) {
    const int g = (from + k) % w.groupCount;
    // Passing over an empty group also keeps the modulo below from dividing by zero.
    if (w.groups[g].count == 0) continue;
    *group = g;
    *index = static_cast<int>(Clock() % w.groups[g].count);
    return true;
  }
  return false;
}

int DrawRandomWheelSlot() {
  const int count = SongTable.count;
  if (count <= 0) return -1;
  // The draw is bounded: after a few misses the table is searched from a random start.
  for (int k = 0; k < kRandomDraws; ++k) {
    const int slot = Rand() % count;
    if (IsWheelSong(GetSongByIndex(slot)) != 0) return slot;
  }
  // This pass visits each slot once, so -1 is returned only when no song passes.
  const int from = Rand() % count;
  for (int k = 0; k < count; ++k) {
    const int slot = (from + k) % count;
    if (IsWheelSong(GetSongByIndex(slot)) != 0) return slot;
  }
  return -1;
}

bool IsRandomOffered() {
  for (int slot = 0; slot < SongTable.count; ++slot) {
    if (IsWheelSong(GetSongByIndex(slot)) != 0) return true;
  }
  return false;
}

const char* GroupLabel(int group) {
  // One buffer serves all calls: a label holds only until the next one is formatted.
  static char label[24];
  if (group < 0) return "RANDOM";
  const MusicGroup* g = Group(group);
  std::snprintf(label, sizeof label, "GROUP %d", g != nullptr ? g->number + 1 : group + 1);
  return label;
}

const char* GroupHeadLabel(int group) {
  static char label[24];
  const MusicGroup* g = Group(group);
  if (group < 0 || g == nullptr || g->packKey < 0) return GroupLabel(group);
  // Pack key 2 with group number 1 gives "DISK 3B".
  std::snprintf(label, sizeof label, "DISK %d%c", g->packKey + 1, 'A' + g->number);
  return label;
}

int MedalForGrade(uint8_t grade) {
  // Read as signed, so bytes from 0x80 up turn negative and join the grades from 8 up in medal 4.
  // Grades 2 and 3 fall through to medal 1.
  const int8_t g = static_cast<int8_t>(grade);
  if (g == 0) return -1;
  if (g == 1) return 0;
  if (g == 4 || g == 5) return 2;
  if (g == 6 || g == 7) return 3;
  if (g >= 8 || g < 0) return 4;
  return 1;
}

int EnterMusicSelectWheel(void*) {
  MusicWheelState& w = W();
  SetPhase(WheelPhase::Open);
  // Replaces the -1 of SetPhase, as no increment follows before the first frame.
  S().timer = 0;
  S().opened = 0;
  // These values count on the first entry, when they become the saved copy; afterwards Open puts
  // the last saved position over them.
  w.songIndex = 0;
  w.cursorRow = 1;
  w.firstVisible = kRandomGroup;
  w.currentGroup = 0;
  w.settle = 0;
  if (S().savedOnce == 0) {
    musicWheelSaved = w;
    S().savedOnce = 1;
  }
  BuildMusicGroups();
  UploadGroupBanners();
  const MusicGroup* g = Group(w.currentGroup);
  if (g != nullptr && g->count > 0) SetCurrentSong(FindSongByKey(g->keys[0]));
  for (PlayerRecord& r : playerRecords) r.dancerStyleSlot = sessionGlobals.dancerStyleSlot;
  StartLoadJob(14, kJobAsync);
  return 0;
}

int RunMusicSelectWheel(void*) {
  MusicWheelScreen& s = S();
  int result = 0;
  switch (s.phase) {
    case WheelPhase::Open:
      Open();
      break;
    case WheelPhase::CurtainIn:
      if (s.timer == 2 || s.timer == 10) PlaySound(kSoundShutter);
      DrawFadeCurtain(0, 255 - s.timer * 255 / 15, 100, 350);
      if (s.timer >= 15) SetPhase(WheelPhase::Browse);
      break;
    case WheelPhase::Browse:
      if (W().currentGroup < 0) {
        BrowseRandom();
      } else {
        BrowseGroup();
      }
      break;
    case WheelPhase::TurnStart:
      CdAudioFadeOut(3);
      PlaySound(kSoundScroll);
      SetPhase(WheelPhase::Turn);
      break;
    case WheelPhase::Turn: {
      const int n = GroupSongCount(W().currentGroup);
      if (n > 0) {
        const int side = s.turnLeft != 0 ? -1 : 1;
        // The sine goes from 0 towards -4096, so ease falls from 4096 to nearly 0 and slows at the
        // end. With 8 songs the angle is 512 short of its goal at timer 0, 150 at timer 5 and
        // about 6 at timer 9; Browse then sets it exactly.
        const int ease = rsin((10 - s.timer) * 1024 / 10 + 3072) + 4096;
        s.angle = RestAngle(W().songIndex, n) + side * (4096 / n) * ease / 4096;
      }
      if (s.timer > 8) SetPhase(WheelPhase::Browse);
      break;
    }
    case WheelPhase::SlideStart:
      CdAudioFadeOut(3);
      PlaySound(kSoundWhoosh);
      s.radiusX = kRadiusX;
      s.growth = 0;
      s.offset = kRestOffset;
      s.speed = 40;
      SetPhase(WheelPhase::SlideOut);
      break;
    case WheelPhase::SlideOut:
      s.speed += 5;
      // The speed grows before it is used, giving steps of 45, 50, 55 and so on: from -20 the
      // limit is passed after nine frames going up and eight going down.
      s.offset += s.slideUp != 0 ? s.speed : -s.speed;
      s.growth += 5;
      s.radiusX += s.growth;
      if ((s.slideUp != 0 && s.offset > 499) || (s.slideUp == 0 && s.offset <= -500)) {
        W().songIndex = 0;
        s.radiusX = kRadiusX;
        if (W().currentGroup < 0) {
          PickRandomSong();
          // RANDOM has no banners to load or slide in, so Browse follows directly.
          s.offset = kRestOffset;
          SetPhase(WheelPhase::Browse);
        } else {
          if (!InWorkout()) SelectWheelSong(W().currentGroup, 0);
          SetPhase(WheelPhase::SlideLoad);
        }
      }
      break;
    case WheelPhase::SlideLoad:
      // The banner slots are overwritten here, while the carousel stands outside the view.
      UploadGroupBanners();
      PlaySound(kSoundPanel);
      s.speed = 40;
      s.offset = s.slideUp != 0 ? -500 : 500;
      s.radiusX = kRadiusX;
      SetPhase(WheelPhase::SlideIn);
      break;
    case WheelPhase::SlideIn:
      s.speed += 5;
      if (s.slideUp != 0) {
        s.offset += s.speed;
        // The steps could jump over the rest value; the clamp makes the equality test below
        // succeed.
        if (s.offset >= kRestOffset) s.offset = kRestOffset;
      } else {
        s.offset -= s.speed;
        if (s.offset <= kRestOffset) s.offset = kRestOffset;
      }
      if (s.offset == kRestOffset) SetPhase(WheelPhase::Browse);
      break;
    case WheelPhase::DecideStart:
      RequestVoice(20 + static_cast<int>(Clock() & 3));
      s.offset = kRestOffset;
      s.speed = 40;
      SetPhase(WheelPhase::FlyOut);
      break;
    case WheelPhase::FlyOut:
      s.speed += 5;
      s.offset += s.speed;
      if (s.offset > 499) {
        s.speed = 25;
        SetPhase(WheelPhase::Blink);
      }
      break;
    case WheelPhase::Blink:
      if (s.timer >= 36) SetPhase(WheelPhase::CurtainOut);
      break;
    case WheelPhase::CurtainOut:
      if (s.timer == 2 || s.timer == 10) PlaySound(kSoundShutter);
      DrawFadeCurtain(0, s.timer * 255 / 15, 100, 350);
      if (s.timer >= 15) result = 4;
      break;
  }
  // Drawn after the phase's step, so a new position or phase shows in the same frame.
  DrawWheelScreen();
  s.timer += 1;
  return result;
}

void ResetMusicWheel() {
  std::memset(&liveWheel, 0, sizeof liveWheel);
  std::memset(&musicWheelSaved, 0, sizeof musicWheelSaved);
  // Also clears savedOnce, so the next entry saves the default position again.
  std::memset(&musicWheelScreen, 0, sizeof musicWheelScreen);
  musicWheel = &liveWheel;
  musicWheelScreen.randomSlot = -1;
  musicWheelScreen.offset = kRestOffset;
  musicWheelScreen.radiusX = kRadiusX;
  musicWheelScreen.radiusY = kRadiusY;
}
