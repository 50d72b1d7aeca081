// Where the play screen's pieces lie in its pictures: the parts of "GAMEN_25" (the gauge, the
// score frame, the header bar, the danger band, the shutter-bar cell, the stamps and the stage
// labels, in texels from the picture's origin) and the judgement-word sheet's fixed place in
// VRAM. The play screen draws from these and the data kit paints to them.
#pragma once

#include <cstdint>

#include "runtime/draw/picture_piece.h"

namespace play_pictures {

// GAMEN_25. Its top twelve rows share VRAM lines with a background slot and hold nothing.
constexpr PicturePiece kGaugeFrame = {197, 179, 122, 21};
constexpr PicturePiece kGaugeSegmentsRight = {206, 200, 102, 14};  // segment k at 302 - 6k
constexpr PicturePiece kGaugeSegmentsLeft = {206, 214, 102, 14};   // segment k at 206 + 6k
// The score frame: a band column, a left cap (4 wide from 200 or 201), a middle (5 wide from
// 206) and a right cap (4 wide from 212), 22 rows from 229.
constexpr PicturePiece kScoreFrame = {196, 229, 20, 22};
constexpr PicturePiece kScoreBand = {196, 229, 3, 18};
constexpr PicturePiece kScoreLeftCap = {201, 229, 4, 22};
constexpr PicturePiece kScoreMiddle = {206, 229, 5, 22};
constexpr PicturePiece kScoreRightCap = {212, 229, 4, 22};

constexpr PicturePiece kHeaderBar = {0, 28, 255, 40};
constexpr PicturePiece kDangerBandTop = {0, 68, 255, 16};
constexpr PicturePiece kDangerBandBottom = {0, 84, 255, 16};
constexpr PicturePiece kShutterBar = {256, 28, 32, 16};

// Stamps of the state overlay.
enum Stamp : int {
  kStampReady = 1,  // the first lead-in stamp
  kStampGo = 2,     // the second
  kStampGameOver = 3,
  kStampClear = 4,
  kStampCount = 5,
};
constexpr PicturePiece kStamps[kStampCount] = {
    {0, 0, 0, 0}, {0, 100, 184, 40}, {184, 100, 136, 40}, {0, 140, 196, 39}, {196, 140, 124, 39},
};

// Stage labels, 60 x 24 each: the stage numbers 1st..5th, the extra and final stages, the
// demonstration.
enum StageLabel : int {
  kLabelFirstStage = 0,  // .. kLabelFirstStage + 4 the fifth
  kLabelExtraStage = 5,
  kLabelFinalStage = 6,
  kLabelDemo = 7,
  kLabelCount = 8,
};
constexpr int kLabelWidth = 60;
constexpr int kLabelHeight = 24;
constexpr PicturePiece StageLabelPiece(int label) {
  return {static_cast<int16_t>(60 * (label % 3)), static_cast<int16_t>(180 + 24 * (label / 3)),
          kLabelWidth, kLabelHeight};
}

// The judgement words and "COMBO": a 4-bit sheet at VRAM (992, 286), 128 texels wide, rows
// 18 apart (PERFECT 304, GREAT 322, GOOD 340, miss 358, ALMOST 376; the sixth word beside miss
// from texel 4009; COMBO at 394, 53 x 13), with its palettes in rows 414..420 at x 992.
constexpr int kJudgementSheetX = 992;
constexpr int kJudgementSheetY = 286;
constexpr int kJudgementSheetWidth = 128;
constexpr int kJudgementSheetHeight = 122;
constexpr int kJudgementClutY = 414;
constexpr int kJudgementClutRows = 7;

}  // namespace play_pictures
