// The picture sheet the group wheel and the difficulty select draw from: one 4-bit picture of
// 512 x 256 texels at VRAM (640, 0) with sixteen colour rows at (640, 0..15), loaded with the
// group wheel's pictures and kept through the difficulty select. It holds the large font, the
// panel plates, the cursor bars, the arrows, the foot icon and the medals; the data kit paints
// each piece at the place given here, so the screens and the picture cannot disagree.
#pragma once

#include <cstdint>

#include "runtime/draw/picture_piece.h"

constexpr int kSheetVramX = 640;
constexpr int kSheetVramY = 0;
constexpr int kSheetClutX = 640;
constexpr int kSheetClutY = 0;
constexpr int kSheetWidth = 512;
constexpr int kSheetHeight = 256;

// No piece of the sheet crosses the texture page boundary at u 256.

// Large font: glyph g (character 32 + g) is the 18 x 8 cell at (18 (g / 16), 64 + 8 (g mod 16)).
constexpr int kLargeGlyphW = 18;
constexpr int kLargeGlyphH = 8;
constexpr int kLargeGlyphTop = 64;
constexpr int kLargeGlyphCount = 94;  // characters 32..125

// The option line of the select routines reads its labels and row plates from this page too:
// labels of 64 x 8 at (112, 64 + 8 k) in colour row 0 (k 0..13 OFF, LITTLE, FLAT, LEFT, MIRROR,
// RIGHT, SHUFFLE, L-SHIFT, LR-FLIP, R-SHIFT, UD-FLIP, HIDDEN, SUDDEN, STEALTH; 14 any other),
// and the rows' plates in colour row 12: an 8 x 8 cap at (248, 92) and three 8-line plates at
// u 256..311, 312..375 and 380..433 from v 92.
constexpr PicturePiece kOptionLabels = {112, 64, 64, 120};
constexpr int kOptionLabelCount = 15;
constexpr PicturePiece kOptionPlateCap = {248, 92, 8, 8};
constexpr PicturePiece kOptionPlates[3] = {{256, 92, 56, 8}, {312, 92, 64, 8}, {380, 92, 54, 8}};
constexpr int kRowOptionPlate = 12;

// Arrows: up and down 32 x 32, left 48 x 32 (right is the left one mirrored).
constexpr PicturePiece kArrowUp = {0, 0, 32, 32};
constexpr PicturePiece kArrowDown = {32, 0, 32, 32};
constexpr PicturePiece kArrowLeft = {64, 0, 48, 32};
// The foot icon, coloured by its colour row.
constexpr PicturePiece kFootIcon = {0, 32, 16, 24};
// Medals 0..4 (24 x 24, medal k at u 16 + 24 k) and the sparkle star.
constexpr PicturePiece kMedal0 = {16, 32, 24, 24};
constexpr PicturePiece kStar = {144, 32, 12, 12};
constexpr int kMedalCount = 5;
// The group wheel's cursor bar: a body drawn stretched, and two end pieces.
constexpr PicturePiece kCursorBody = {256, 0, 64, 40};
constexpr PicturePiece kCursorEndA = {320, 0, 40, 44};
constexpr PicturePiece kCursorEndB = {360, 0, 24, 44};
// The difficulty select's row cursor: a body and an end piece.
constexpr PicturePiece kRowCursorBody = {256, 48, 128, 16};
constexpr PicturePiece kRowCursorEnd = {384, 48, 40, 16};
// Panel plates (236 wide): the head, one row, the foot.
constexpr PicturePiece kPanelTop = {256, 100, 236, 46};
constexpr PicturePiece kPanelRow = {256, 146, 236, 32};
constexpr PicturePiece kPanelBottom = {256, 178, 236, 48};

// Colour rows.
constexpr int kRowPanel = 0;
constexpr int kRowPanelDark = 1;
constexpr int kRowCursor = 2;
constexpr int kRowHighlight = 3;
constexpr int kRowBasic = 4;  // also the labels of the groups not under the cursor
constexpr int kRowEdit = 5;
constexpr int kRowManiac = 6;
constexpr int kRowBattle = 7;
constexpr int kRowTrick = 8;
constexpr int kRowDim = 9;
constexpr int kRowPale = 10;
constexpr int kRowMedalFirst = 11;  // medal k in row 11 + k
