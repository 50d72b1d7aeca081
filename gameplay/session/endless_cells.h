// Where the endless set-up screen's pictures lie: the value cell of every option row and value
// (146 x 24, 8-bit, in two columns of cells loaded with the set-up screen's pictures) and the
// texels of the title and row labels. A catalogue the data kit paints the pictures from.
#pragma once

#include <cstdint>

constexpr int kEndlessValueRows = 6;
constexpr int kEndlessMaxValues = 6;
constexpr int kEndlessCellW = 146;  // texels
constexpr int kEndlessCellH = 24;
constexpr int kEndlessCellClutX = 640;
constexpr int kEndlessCellClutY = 482;

// VRAM word position of a cell's top-left texel; {0, 0} past a row's values.
struct EndlessCell {
  int16_t x, y;
};
extern const EndlessCell EndlessValueCells[kEndlessValueRows][kEndlessMaxValues];

// The two columns of cells as the set-up screen's pictures load them.
constexpr int kEndlessCellColumnX[2] = {832, 909};
constexpr int kEndlessCellColumnY = 256;
constexpr int kEndlessCellColumnCells[2] = {9, 7};

// The labels in "gslit_25": the title at its origin, row r's at (0, 48 + 24 r), the dancer
// row's wider one at (0, 192).
constexpr int kEndlessTitleW = 300;
constexpr int kEndlessLabelW = 146;
constexpr int kEndlessDancerLabelW = 280;
constexpr int kEndlessLabelV = 48;
constexpr int kEndlessDancerLabelV = 192;
