/*
 * Runs the course selection screen: a sideways scrolling row of courses, with the current one in
 * the middle and its neighbours on both sides. EnterCourseSelect builds the list and loads
 * banners, RunCourseSelect steps one frame and returns a progress code, and LeaveCourseSelect
 * releases the VRAM. Three banner groups in courseBanners cache the visible courses, and a scroll
 * reloads a group whose course has left the view. The list must be built before drawing, because
 * banners are looked up through shownList, which is set there.
 */
#include "frontend/course_select.h"

#include <cstdio>
#include <cstring>

#include "frontend/select_draw.h"
#include "gameplay/play/play_links.h"
#include "gameplay/play/play_screen.h"
#include "gameplay/play/player_records.h"
#include "gameplay/session/stage_slots.h"
#include "overlays/nonstop_order.h"
#include "pc_psx/geometry.h"
#include "pc_psx/sound_effects.h"
#include "pc_psx/texture_pages.h"
#include "practice/edit_catalogue.h"
#include "practice/user_chart_file.h"
#include "runtime/draw/c_init.h"
#include "runtime/draw/fixed_text.h"
#include "runtime/draw/image_directory.h"
#include "runtime/draw/packet_builders.h"
#include "runtime/draw/sprite_layers.h"
#include "runtime/draw/sprite_text.h"
#include "runtime/draw/texture_sets.h"
#include "runtime/entry/game_state.h"
#include "runtime/game_ids.h"
#include "runtime/saves/card_layer.h"
#include "runtime/saves/system_data.h"
#include "runtime/screens/select_routines.h"
#include "runtime/songs/banners.h"
#include "runtime/songs/song_queries.h"
#include "runtime/songs/song_table.h"
#include "workout/key_icons.h"

CourseBannerGroups courseBanners = {{-1, -1, -1}, {}, {}, 71, 4};

namespace {

// Counted in screenFrame steps. Frame 1200 is also the decision frame: a confirm jumps the counter
// there, so a choice and a timeout share the same closing frames after it.
constexpr int kTimeLimit = 1200;
constexpr int kLayer = 0;
constexpr int kLayerDepth = 23;
constexpr uint32_t kHintStyle = kStyleProportional | 5 | 12u << 16;
constexpr uint32_t kNumberStyle = 4 | 11u << 8 | 13u << 16;

// Number of quads added to the layer this frame. The draw helpers take it and return the new
// value, and DrawCourseListScreen hands the total to SpriteLayerSetCount, so a dropped return
// value would lose quads.
int quad = 0;
const CourseList* shownList = nullptr;  // the list the screen draws

CourseList* AsList(void* list) {
  static_assert(sizeof(CourseList) <= 8192, "the round context's work space");
  return static_cast<CourseList*>(list);
}

uint32_t Clock() {
  return sessionGlobals.frameCounter.load(std::memory_order_relaxed);
}

int CourseStagesShown() {
  const int n = GetCourseStageCount();
  return n < 2 ? 2 : n > kCourseStages ? kCourseStages : n;
}

// Gives -1 for a position outside the array as well as for an unused entry. Entry 0 stays -1, so
// real courses start at position 1.
int OrderAt(const CourseList* l, int position) {
  return position >= 0 && position < kCourseEntries ? l->entries[position] : -1;
}

// Slots fill VRAM columns of four, 64 words wide and 56 rows apart, from (640, 256). Slot 6, which
// is group 1 stage 1, lies at (704, 368).
int SlotX(int slot) {
  return 64 * (10 + slot / 4);
}
int SlotY(int slot) {
  return 256 + 56 * (slot % 4);
}

// The rating of a user chart of a course stage, read once with its banners.
void ReadStageCharts(int group, int order) {
  for (int s = 0; s < kCourseStages; ++s) {
    for (int p = 0; p < kPlayerCount; ++p) {
      // The defaults are written before any skip below, so a stage without a readable user chart
      // can't keep the rating of the course that held this group before. Level -1 means no user
      // chart.
      courseBanners.userLevel[group][s][p] = -1;
      courseBanners.userDifficulty[group][s][p] = 1;
      if (GetOrderEntryChartKind(s, order, p) != 0) continue;
      const SongRecord* song = GetOrderEntrySong(s, order);
      uint8_t head[kUserChartHeaderSize] = {};
      if (song == nullptr ||
          !LoadSongUserChart(song->id, head, sizeof head, GetOrderEntryName(s, order)))
        continue;
      // The low four bits are the level, capped at 9 to fit one digit; the high four, when 1 to 3,
      // are the difficulty plus one. Byte 0x35 gives level 5 and difficulty 2, while 0x0C gives
      // level 9 and the default difficulty 1.
      const uint8_t b18 = head[kUserChartLevelOffset];
      const int level = b18 & 15;
      courseBanners.userLevel[group][s][p] = static_cast<int8_t>(level > 9 ? 9 : level);
      courseBanners.userDifficulty[group][s][p] =
          static_cast<int8_t>(b18 >= 16 && b18 <= 63 ? (b18 >> 4) - 1 : 1);
    }
  }
}

void UploadGroup(int group, int course, const CourseList* l) {
  courseBanners.course[group] = course;
  const int order = OrderAt(l, course);
  for (int s = 0; s < kCourseStages; ++s) {
    const int slot = 5 * group + s;
    // The slot is released even when no song follows, so a course with fewer stages leaves no old
    // banner behind.
    ReleaseVramArea(SlotX(slot), SlotY(slot), 64, 55);
    const SongRecord* song = order >= 0 ? GetOrderEntrySong(s, order) : nullptr;
    if (song != nullptr) UploadCourseStageBanner(slot, song->key);
  }
  if (order >= 0) ReadStageCharts(group, order);
}

// Follows the main player's style, and DrawStageRating uses the result for both players' built-in
// ratings.
int RatingWord() {
  const uint8_t style = playerRecords[playModeFlags.mainPlayer & 1].settings.style;
  return style == kStyleDouble ? 1 : style == kStyleSixPanels ? 2 : 0;
}

void DrawStageRating(int group, int order, int stage, int player, int x, int y, int grey) {
  const uint8_t style = playerRecords[player].settings.style;
  if (style == kStyleNone || style == kStyleDoubleSecond) return;
  const ImageDescriptor* ss = SelectPicture("sssit_25");
  const int kind = GetOrderEntryChartKind(stage, order, player);
  int rating = 0;
  int row = 10;
  // Kinds 1 to 3 take the song's own foot rating. Otherwise the level cached by ReadStageCharts is
  // used, which needs a banner group; with neither, the digit is 0 in row 10.
  if (kind >= 1 && kind <= 3) {
    rating = GetSongFootRating(GetOrderEntrySong(stage, order), RatingWord(), kind - 1);
    static const int kRows[3] = {10, 7, 8};
    row = kRows[kind - 1];
  } else if (group >= 0 && courseBanners.userLevel[group][stage][player] >= 0) {
    rating = courseBanners.userLevel[group][stage][player];
    static const int kRows[4] = {10, 7, 8, 5};
    const int d = courseBanners.userDifficulty[group][stage][player];
    row = kRows[d >= 0 && d < 4 ? d : 1];
  }
  DrawPicturePiece(ss, 48, 48, 12, 12, x, y + 2, 12, 12, grey, 21);
  quad = DrawNumberBright(kLayer, quad, x + 13, y, rating, 1, ' ',
                          kNumberStyle | static_cast<uint32_t>(row) << 24, grey);
}

void DrawCourseColumn(const CourseList* l, int position, int x, int frame, bool current) {
  const int order = OrderAt(l, position);
  if (order < 0) return;
  const int stages = CourseStagesShown();
  // Fewer stages are spread wider, centred on y 16 (27 is half of a banner's 55 rows). Three
  // stages give spacing 92 and tops at -103, -11 and 81; two give spacing 108 and tops at -65 and
  // 43.
  const int spacing = 140 - 16 * stages;
  const int top = -(stages - 1) * spacing / 2 - 27 + 16;
  // The current course pulses between 80 and 128, its neighbours stay at 72. After the time limit
  // the grey falls towards zero over 60 frames, but drawing stops after frame 1240, when a third
  // of it is left.
  int grey = current ? 104 + rsin(static_cast<int>(Clock() * 96)) * 24 / 4096 : 72;
  if (frame > kTimeLimit)
    grey = grey * (frame < kTimeLimit + 60 ? kTimeLimit + 60 - frame : 0) / 60;
  const int group = CourseBannerGroup(position);
  for (int s = 0; s < stages; ++s) {
    const int y = top + spacing * s;
    quad = DrawCourseBanner(kLayer, quad, position, s, x, y, 1, grey);
    // Each rating against its own banner (foot and digit, 22 wide), far from the next column.
    DrawStageRating(group, order, s, 0, x - 24, y + 20, grey);
    DrawStageRating(group, order, s, 1, x + 194, y + 20, grey);
  }
}

// Returns a shared static buffer that the next call overwrites, so the text must be used at once.
// Stored orders get a numbered name, order 0 being DEFAULT1; later ones copy their slot, cut to
// end in a zero.
const char* CourseName(int order) {
  static char name[16];
  if (order < 0) return "";
  if (order < kStoredOrderCount) {
    std::snprintf(name, sizeof name, "DEFAULT%d", order + 1);
    return name;
  }
  std::memcpy(name, nonstopOrderList.names[order], kOrderNameSlotSize);
  name[kOrderNameSlotSize - 1] = '\0';
  return name;
}

void DrawFrame(CourseList* l, int frame) {
  const ImageDescriptor* tp = SelectPicture("lsltp_16");
  const ImageDescriptor* it = SelectPicture("lslit_25");
  const ImageDescriptor* md = SelectPicture("lslmd_16");
  const ImageDescriptor* ss = SelectPicture("sssit_25");
  // The top picture slides in from 640 to the right, 40 per frame, and rests from frame 16 on.
  const int slide = frame < 16 ? (16 - frame) * 40 : 0;
  DrawPicturePiece(tp, 0, 0, 640, 96, -320 + slide, -240, 640, 96, 128, 29);
  DrawPicturePiece(md, 0, 32, 256, 32, 56, -232, 256, 32, 128, 20);
  // The name plate behind the course's name (from x -65 at y -183), below the mode plate.
  DrawPicturePiece(it, 0, 24, 256, 40, -75, -200, 256, 40, 128, 20);
  for (int k = 0; k < 10; ++k)
    DrawPicturePiece(ss, 0, 0, 64, 35, -320 + 64 * k, 205, 64, 35, 128, 28);
  if (frame >= 48) DrawSystemText(CourseName(OrderAt(l, l->position)), -65, -183, 1, 0, 9);
  if (frame >= 34 && frame < kTimeLimit) {
    CourseBannerGroups& b = courseBanners;
    // The grey swings between 71 and 183 in steps of 4, 28 frames each way. It lives in
    // courseBanners and so carries on across frames.
    b.hintGrey += b.hintStep;
    if (b.hintGrey >= 180) b.hintStep = -4;
    if (b.hintGrey <= 71) b.hintStep = 4;
    // Each hint beside the keys that do it: up/down (icon 4) the stage count, left/right
    // (icon 5) the course.
    quad = DrawTextBright(kLayer, quad, 150, 172, "STAGE MAX", kHintStyle, b.hintGrey);
    DrawKeyIcon(4, 236, 170, b.hintGrey, 9, 0);
    quad = DrawTextBright(kLayer, quad, -300, 172, "SELECT", kHintStyle, b.hintGrey);
    DrawKeyIcon(5, -250, 170, b.hintGrey, 9, 0);
    char count[8];
    std::snprintf(count, sizeof count, "%d", CourseStagesShown());
    quad = DrawTextBright(kLayer, quad, 286, 172, count, kHintStyle, 128);
  }
}

// Draws first, then reads input, so a press shows on the next frame. Returns 0 during the opening
// frames before 64, 1 while choosing, 2 on the decision frame, 3 while closing and 4 from frame
// 1260.
int DrawCourseListScreen(CourseList* l) {
  const int frame = static_cast<int>(sessionGlobals.screenFrame);
  if (frame > kTimeLimit + 40) {
    SetScreenBrightness(100);
    return frame < kTimeLimit + 60 ? 3 : 4;
  }
  if (frame == 5 || frame == 22) PlaySound(kSoundShutter);
  if (frame == 34) PlaySound(kSoundScroll);
  SpriteLayerSetType(kLayer, kLayoutOwnerFilled);
  quad = 0;
  DrawFrame(l, frame);
  if (frame >= 32) {
    const int in = frame < 47 ? (47 - frame) * 40 : 0;
    const int n = CourseCount(l);
    for (int k = -1; k <= 1 && n > 0; ++k) {
      int position = l->position;
      if (k != 0) position = CourseStep(l, l->position, k);
      // With a single course both neighbours wrap to that same course, which would be drawn three
      // times. With two, the other one appears on both sides.
      if (k != 0 && n == 1) continue;
      // Columns stand 256 apart, and -96 centres a 192 wide banner. The scroll offset counts half
      // pixels, so 512 of it is one column.
      DrawCourseColumn(l, position, 256 * k + l->scrollOffset / 2 - 96 + in, frame, k == 0);
    }
  }
  SpriteLayerSetCount(kLayer, quad);
  SpriteLayerSetDepth(kLayer, kLayerDepth);
  SpriteLayerDraw(kLayer);
  if (frame < 64) return 0;

  int scroll = 0, stage = 0;
  bool decide = false;
  if (frame < kTimeLimit) {
    // Both players steer together: opposite presses in one frame cancel out, equal ones add up.
    for (int p = 0; p < kPlayerCount; ++p) {
      if (PlayerButtonPressed(p, kButtonLeft) != 0) scroll -= 1;
      if (PlayerButtonPressed(p, kButtonRight) != 0) scroll += 1;
      if (PlayerButtonPressed(p, kButtonUp) != 0) stage += 1;
      if (PlayerButtonPressed(p, kButtonDown) != 0) stage -= 1;
      if (PlayerConfirmPressed(p) != 0) decide = true;
    }
  }
  // An empty list has nothing to choose.
  if (CourseCount(l) == 0) scroll = stage = 0, decide = false;
  if (stage != 0) {
    const int count = GetNonstopStageCount();
    // A change that would leave the range of 2 to kCourseStages is ignored whole. The option is
    // set to one less than the new count, so going from 3 to 4 stages passes 3.
    if (count + stage >= 2 && count + stage <= kCourseStages) {
      PlaySound(kSoundScroll);
      SetNonstopStageOption(static_cast<uint8_t>(count + stage - 1));
    }
  }
  if (scroll != 0 && l->scrollSpeed == 0) PlaySound(kSoundScroll);
  // The speed persists without further presses until a column has passed or an opposite press
  // brings it to zero. It then pulls the offset back to 0, by 64 a frame while beyond 128 and by
  // halving after that.
  int speed = l->scrollSpeed + scroll;
  l->scrollSpeed = static_cast<int16_t>(speed < -4 ? -4 : speed > 4 ? 4 : speed);
  if (l->scrollSpeed != 0) {
    l->scrollOffset = static_cast<int16_t>(l->scrollOffset + 64 * l->scrollSpeed);
  } else if (l->scrollOffset > 128) {
    l->scrollOffset = static_cast<int16_t>(l->scrollOffset - 64);
  } else if (l->scrollOffset < -128) {
    l->scrollOffset = static_cast<int16_t>(l->scrollOffset + 64);
  } else {
    l->scrollOffset = static_cast<int16_t>(l->scrollOffset / 2);
  }
  int move = 0;
  // Taking 512 off the offset while stepping one course keeps the picture in place. At speed 1 the
  // offset reaches 320 on the fifth frame and becomes -192, then settles. A positive offset moves
  // the columns right and so brings in the previous course.
  if (l->scrollOffset < -256) {
    l->scrollOffset = static_cast<int16_t>(l->scrollOffset + 512);
    l->scrollSpeed = 0;
    move = 1;
  } else if (l->scrollOffset > 256) {
    l->scrollOffset = static_cast<int16_t>(l->scrollOffset - 512);
    l->scrollSpeed = 0;
    move = -1;
  }
  if (move != 0 && CourseCount(l) > 0) {
    // The position must change first, because UpdateCourseBanners works out the wanted neighbours
    // from it.
    l->position = CourseStep(l, l->position, move);
    UpdateCourseBanners(move, l);
  }
  if (OrderAt(l, l->position) >= 0)
    sessionGlobals.course = static_cast<uint8_t>(OrderAt(l, l->position) + 1);
  if (frame > kTimeLimit) {
    const bool moving = l->scrollSpeed != 0 || l->scrollOffset != 0;
    // Holds the closing at its first frame until the scroll has settled, so the fade doesn't run
    // on over a moving list.
    if (moving && frame > kTimeLimit + 1) sessionGlobals.screenFrame = kTimeLimit + 1;
    return 3;
  }
  if (decide) {
    sessionGlobals.screenFrame = kTimeLimit;
    return 2;
  }
  return frame == kTimeLimit ? 2 : 1;
}

// The edit list is being read: the countdown does not run.
int WaitResult() {
  return sessionGlobals.screenFrame == kTimeLimit ? 2 : -1;
}

}  // namespace

// Counts from entry 1 up to the first negative one, so the entries have to be filled without gaps.
int CourseCount(const CourseList* l) {
  int n = 0;
  while (n + 1 < kCourseEntries && l->entries[n + 1] >= 0) ++n;
  return n;
}

int CourseStep(const CourseList* l, int position, int move) {
  const int n = CourseCount(l);
  if (n == 0) return position;
  const int next = position + move;
  // Steps past either end land on a -1 entry or outside the array, and wrap. With three courses, 3
  // + 1 gives 1 and 1 - 1 gives 3. This relies on entry 0 staying unused and on moves of one.
  if (OrderAt(l, next) >= 0) return next;
  return move < 0 ? n : 1;
}

void BuildCourseList(CourseList* l) {
  shownList = l;
  l->position = 1;
  l->scrollOffset = 0;
  l->scrollSpeed = 0;
  for (int i = 0; i < kCourseEntries; ++i) {
    l->entries[i] = -1;
    l->second[i] = 0;
  }
  // Stops at the first order whose status isn't 1, so later orders are left out even if theirs is.
  int n = 0;
  while (n < kCourseListMax && songSessionStatus[n] == 1) ++n;
  for (int i = 0; i < n; ++i) l->entries[1 + i] = static_cast<int16_t>(i);
  // The selection starts at 1, so group 0 gets the last course, its left neighbour by wrapping,
  // and groups 1 and 2 get courses 1 and 2.
  UploadCourseBanners(n, l);
  LoadSystemFont();
  PlaceTexture(kFontACXX12, 800, 0, 800, 160);
  // The stage ratings' digits, where the music select keeps them.
  PlaceTexture(kFontAC1112, 960, 0, 1008, 0);
  // The hint's up and down key icons: the title's caution picture has covered the place
  // start-up gave them.
  UploadKeyIconImage();
  // Stored one higher than the order, leaving 0 to mean that there is no course.
  // DrawCourseListScreen keeps to the same numbering.
  sessionGlobals.course = static_cast<uint8_t>(n > 0 ? l->entries[1] + 1 : 0);
}

void UploadCourseBanners(int index, const CourseList* l) {
  ReleaseVramArea(640, 256, 320, 256);
  UploadGroup(0, index, l);
  UploadGroup(1, 1, l);
  UploadGroup(2, 2, l);
}

void UploadCourseStageBanner(int slot, int key) {
  const SongRecord* song = FindSongByKey(key);
  if (song == nullptr || slot < 0 || slot >= 5 * kCourseBannerGroups) return;
  const int x = SlotX(slot), y = SlotY(slot);
  if (IsBaseGameSong(song)) {
    // Every built-in banner shares one palette, kept at the banner area's corner.
    Tim_Trans(&BannerImageTable[GetSongBannerIndex(song)], x | 0x8000, y, 512, 256, 0);
  } else {
    ReleaseVramArea(x, y, 64, 55);
    // The page spans the picture itself, so the banner quad's 128 x 32 texels show all of it.
    RECT place = {static_cast<int16_t>(x), static_cast<int16_t>(y), kBannerPictureWords,
                  kBannerPictureRows};
    LoadPackSongAsset(song, 14, nullptr, 0, reinterpret_cast<intptr_t>(&place));
  }
}

void UpdateCourseBanners(int direction, const CourseList* l) {
  (void)direction;
  const int current = l->position;
  // Going from course 2 to 3 of five wants 2, 3 and 4, so the group holding 1 is reloaded with 4.
  // With three courses or fewer all are already held and nothing is loaded.
  const int wanted[3] = {CourseStep(l, current, -1), current, CourseStep(l, current, 1)};
  for (int w : wanted) {
    if (CourseBannerGroup(w) >= 0) continue;
    // The group whose course has gone out of view takes the one that came in.
    for (int g = 0; g < kCourseBannerGroups; ++g) {
      const int held = courseBanners.course[g];
      if (held != wanted[0] && held != wanted[1] && held != wanted[2]) {
        UploadGroup(g, w, l);
        break;
      }
    }
  }
}

int CourseBannerGroup(int course) {
  for (int g = 0; g < kCourseBannerGroups; ++g) {
    if (courseBanners.course[g] == course) return g;
  }
  return -1;
}

int DrawCourseBanner(int layer, int column, int course, int stage, int x, int y, int colourMode,
                     int grey) {
  (void)layer;
  (void)colourMode;
  const int group = CourseBannerGroup(course);
  // Returning the count unchanged tells the caller that no quad was added.
  if (group < 0 || stage < 0 || stage >= kCourseStages || shownList == nullptr) return column;
  const SongRecord* song = GetOrderEntrySong(stage, OrderAt(shownList, course));
  if (song == nullptr) return column;
  const int slot = 5 * group + stage;
  const int vx = SlotX(slot), vy = SlotY(slot);
  // A pack banner keeps its own palette, which colour table 0 draws with.
  const bool builtIn = IsBaseGameSong(song);
  // Splits the slot's y into a page start and a row within it: 368 becomes page 256, row 112. The
  // palette at (512, 256) is the place UploadCourseStageBanner gives for built-in banners.
  AddSpriteQuad(x, y, 192, 55, vx, vy & ~255, builtIn ? 512 : 0, builtIn ? 256 : 0, 0, vy & 255,
                128, 32, grey, grey, grey, 24, 1);
  return column + 1;
}

void EnterCourseSelect(void* list) {
  BuildCourseList(AsList(list));
}

int RunCourseSelect(void* list) {
  CourseList* l = AsList(list);
  // The list is drawn and takes input just in the idle and valid states. When a read or check
  // finishes, the list is rebuilt from the new orders, which also puts the selection back to
  // course 1.
  switch (playModeFlags.editListLoadState) {
    case kEditListIdle:
    case kEditListValid:
      return DrawCourseListScreen(l);
    case kEditListReading:
      if (BuildEditList() != 0) {
        BuildCourseList(l);
        playModeFlags.editListLoadState = kEditListValid;
        SetRunFlag(1);
      }
      return WaitResult();
    case kEditListChecking:
      if (SetEditListState(StepCardInfo()) != 0) {
        BuildCourseList(l);
        SetRunFlag(1);
      }
      return WaitResult();
    default:
      return WaitResult();
  }
}

void LeaveCourseSelect() {
  ReleaseVramArea(768, 0, 64, 256);
  ReleaseVramArea(640, 256, 320, 256);
  ReleaseSystemFontArea();
}

void ResetCourseSelect() {
  // Repeats the start values of the definition at the top; the two have to be kept alike.
  courseBanners = CourseBannerGroups{{-1, -1, -1}, {}, {}, 71, 4};
}
