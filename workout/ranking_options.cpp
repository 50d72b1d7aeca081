/*
 * Stores each option in a global byte through a cast, so a setter given 2 reads back 2 and one
 * given 256 reads back 0.
 */
#include "workout/ranking_options.h"

uint8_t RankingHtmlFlag = 1;
uint8_t OpenRankingOnExitFlag = 1;

void SetRankingHtmlEnabled(int value) {
  RankingHtmlFlag = static_cast<uint8_t>(value);
}
int IsRankingHtmlEnabled() {
  return RankingHtmlFlag;
}
void SetOpenRankingOnExit(int value) {
  OpenRankingOnExitFlag = static_cast<uint8_t>(value);
}
int IsOpenRankingOnExit() {
  return OpenRankingOnExitFlag;
}

void ResetRankingOptions() {
  RankingHtmlFlag = 1;
  OpenRankingOnExitFlag = 1;
}
