/*
 * Finds where bound keys lie in a keyboard picture and lays out symbols over them.
 * BuildKeyHelpMarks goes through both players and the symbol table, looks up the bound keys with
 * FindKeyPosition and fills the caller's array with screen and texture rectangles. The overlay
 * flag is separate shared state that the layout does not read.
 */
#include "workout/key_help.h"

int32_t KeyHelpOverlayFlag = 1;

void EnableKeyHelpOverlay() {
  KeyHelpOverlayFlag = 1;
}
void DisableKeyHelpOverlay() {
  KeyHelpOverlayFlag = 0;
}

const KeyPosition KeyPositionTable[kKeyPositionCount] = {
    {183, 24, 433}, {70, 24, 459},  {197, 68, 15},  {41, 68, 41},   {2, 68, 66},     {3, 68, 91},
    {4, 68, 117},   {5, 68, 143},   {6, 68, 167},   {7, 68, 193},   {8, 68, 218},    {9, 68, 244},
    {10, 68, 269},  {11, 68, 295},  {12, 68, 320},  {13, 68, 407},  {210, 68, 433},  {199, 68, 459},
    {201, 68, 495}, {69, 68, 521},  {181, 68, 547}, {55, 68, 573},  {74, 93, 21},    {15, 93, 53},
    {16, 93, 79},   {17, 93, 105},  {18, 93, 130},  {19, 93, 156},  {20, 93, 181},   {21, 93, 207},
    {22, 93, 231},  {23, 93, 257},  {24, 93, 282},  {25, 93, 308},  {26, 93, 332},   {27, 93, 364},
    {43, 93, 407},  {211, 93, 433}, {207, 93, 459}, {209, 93, 495}, {71, 93, 521},   {72, 93, 547},
    {73, 119, 25},  {58, 119, 60},  {30, 119, 85},  {31, 119, 111}, {32, 119, 136},  {33, 119, 162},
    {34, 119, 187}, {35, 119, 213}, {36, 119, 237}, {37, 119, 262}, {38, 119, 288},  {39, 119, 314},
    {40, 119, 495}, {75, 119, 521}, {76, 119, 547}, {77, 106, 571}, {78, 144, 30},   {42, 144, 73},
    {44, 144, 98},  {45, 144, 123}, {46, 144, 149}, {47, 144, 174}, {48, 144, 200},  {49, 144, 225},
    {50, 144, 250}, {51, 144, 276}, {52, 144, 301}, {53, 144, 349}, {54, 144, 495},  {79, 144, 521},
    {80, 144, 547}, {81, 169, 18},  {29, 169, 180}, {57, 169, 367}, {157, 169, 509}, {82, 169, 546},
    {83, 157, 571},
};

bool FindKeyPosition(int32_t code, int16_t* row, int16_t* column) {
  // The first entry with the code wins; on a miss the caller's row and column stay untouched.
  for (const KeyPosition& k : KeyPositionTable) {
    if (k.code == code) {
      *row = k.row;
      *column = k.column;
      return true;
    }
  }
  return false;
}

namespace {

struct Symbol {
  int action;
  float w, h;
  // Horizontal range as fractions of the picture's width. Actions with the same range, such as 2
  // and 6, share one symbol.
  float u0, u1;
  float yOffset;
  bool lowerRow;  // start and select use the lower half of the picture
};

// Drawing order of the actions and each one's symbol.
constexpr Symbol kSymbols[] = {
    {2, 17, 16, 0.0f, 0.125f, 0, false},      {6, 17, 16, 0.0f, 0.125f, 0, false},
    {3, 17, 16, 0.125f, 0.25f, 0, false},     {7, 17, 16, 0.125f, 0.25f, 0, false},
    {1, 17, 16, 0.25f, 0.375f, 0, false},     {5, 17, 16, 0.25f, 0.375f, 0, false},
    {0, 17, 16, 0.375f, 0.5f, 0, false},      {4, 17, 16, 0.375f, 0.5f, 0, false},
    {11, 17, 16, 0.5f, 0.625f, 0, false},     {9, 17, 16, 0.5f, 0.625f, 0, false},
    {10, 17, 16, 0.625f, 0.75f, 0, false},    {8, 17, 16, 0.625f, 0.75f, 0, false},
    {13, 48, 16, 0.3125f, 0.6875f, -4, true}, {12, 40, 16, 0.0f, 0.3125f, 4, true},
};

}  // namespace

// The caller provides room for 28 marks, 2 players x 14 symbols. Keys without a position are
// skipped and leave no gap in the array.
int BuildKeyHelpMarks(const int32_t* assignment, KeyHelpMark* out) {
  int count = 0;
  for (int player = 0; player < 2; ++player) {
    for (const Symbol& s : kSymbols) {
      int16_t row = 0;
      int16_t column = 0;
      if (!FindKeyPosition(assignment[2 * s.action + player], &row, &column)) continue;
      float cx = static_cast<float>(column + 27);
      // Key 18 at row 93, column 130 gets the center (157, 355), so its 17x16 symbol spans 148.5
      // to 165.5 across and 347 to 363 down.
      float cy = static_cast<float>(row + 262) + s.yOffset;
      // The picture is read as four rows of height 0.25: players 1 and 2 use 0 and 0.25, or 0.5
      // and 0.75 for lowerRow symbols.
      float v0 = (s.lowerRow ? 0.5f : 0.0f) + 0.25f * static_cast<float>(player);
      KeyHelpMark& m = out[count++];
      m.left = cx - s.w / 2;
      m.right = cx + s.w / 2;
      m.top = cy - s.h / 2;
      m.bottom = cy + s.h / 2;
      m.u0 = s.u0;
      m.u1 = s.u1;
      m.v0 = v0;
      m.v1 = v0 + 0.25f;
    }
  }
  return count;
}
