// The ranking results of the stage just played: which players earn a ranking code, and the
// building of those codes when the stage ends.
#pragma once

// 1 for a playing player who gets a ranking code: in endless mode without rest breaks, at an
// endless difficulty of at most 2 and with a total of at least 100,000,000; otherwise outside
// workout and course play, not in battle, with a stage score, a grade better than 5 and the
// song's own or a later user chart.
int HasRankingResult(int player);
// The codes of every player with a ranking result; the extra result values go back to 0.
void BuildResultCodes();
