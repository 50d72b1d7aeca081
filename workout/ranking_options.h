// The two settings of the HTML OPTIONS page: whether the internet-ranking pages are written,
// and whether the local ranking page opens when the game ends. Both are byte flags of their
// own, 1 at program start; the system-data code copies them to and from the save record.
#pragma once

#include <cstdint>

extern uint8_t RankingHtmlFlag;
extern uint8_t OpenRankingOnExitFlag;

void SetRankingHtmlEnabled(int value);
int IsRankingHtmlEnabled();
void SetOpenRankingOnExit(int value);
int IsOpenRankingOnExit();

// Both flags back to 1 (tests).
void ResetRankingOptions();
