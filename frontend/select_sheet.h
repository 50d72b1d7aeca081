// The picture sheet the group wheel and the difficulty select draw from: one 4-bit picture of
// 512 x 256 texels at VRAM (640, 0) with sixteen colour rows at (640, 0..15), loaded with the
// group wheel's pictures and kept through the difficulty select. It holds the large font, the
// panel plates, the cursor bars, the arrows, the foot icon and the medals; the data kit paints
// each piece at the place given here, so the screens and the picture cannot disagree.
#pragma once

#include <cstdint>

constexpr int kSheetVramX = 640;
constexpr int kSheetVramY = 0;
constexpr int kSheetClutX = 640;
constexpr int kSheetClutY = 0;
constexpr int kSheetWidth = 512;
constexpr int kSheetHeight = 256;

// A piece in texels of the sheet. No piece crosses the texture page boundary at u 256.
struct SheetPiece {
  int16_t u, v, w, h;
};

// Large font: glyph g (character 32 + g) is the 18 x 8 cell at (18 (g / 16), 64 + 8 (g mod 16)).
constexpr int kLargeGlyphW = 18;
constexpr int kLargeGlyphH = 8;
constexpr int kLargeGlyphTop = 64;
constexpr int kLargeGlyphCount = 94;  // characters 32..125

// Panel plates (236 wide): the head, one row, the foot.
constexpr SheetPiece kPanelTop = {256, 0, 236, 46};
constexpr SheetPiece kPanelRow = {256, 46, 236, 32};
constexpr SheetPiece kPanelBottom = {256, 78, 236, 48};
// The group wheel's cursor bar: a body drawn stretched, and two end pieces.
constexpr SheetPiece kCursorBody = {256, 128, 64, 40};
constexpr SheetPiece kCursorEndA = {320, 128, 40, 44};
constexpr SheetPiece kCursorEndB = {360, 128, 24, 44};
// The difficulty select's row cursor: a body and an end piece.
constexpr SheetPiece kRowCursorBody = {256, 176, 128, 16};
constexpr SheetPiece kRowCursorEnd = {384, 176, 40, 16};
// Arrows: up and down 32 x 32, left 48 x 32 (right is the left one mirrored).
constexpr SheetPiece kArrowUp = {112, 96, 32, 32};
constexpr SheetPiece kArrowDown = {144, 96, 32, 32};
constexpr SheetPiece kArrowLeft = {176, 96, 48, 32};
// The foot icon, coloured by its colour row.
constexpr SheetPiece kFootIcon = {112, 128, 16, 24};
// Medals 0..4 (24 x 24, medal k at u 112 + 24 k) and the sparkle star.
constexpr SheetPiece kMedal0 = {112, 64, 24, 24};
constexpr SheetPiece kStar = {232, 64, 12, 12};
constexpr int kMedalCount = 5;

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
