// Plays the stages of a session: from each stage's lead-in to its results, steps on the arrows
// of the players' charts at chosen offsets from each row's time, and writes into the report
// the rows of every chart, every press with the music time it was judged at, and each
// player's result.
//
// Report lines:
//   stage   n= song= key= short= players=   (at the lead-in)
//   row     stage= p= i= time= panels=       (every step row of an active player's chart)
//   press   stage= p= i= target= music= frame= panels=
//   result  stage= p= scene= style= difficulty= choice= counts=a,b,c,d,e judged= maxcombo=
//           combo= grade= score= start= shown= life= failed=
#pragma once

#include <cstdint>

#include "tests/e2e/driver/game_probe.h"

namespace scenario {

class Driver;

// How a player steps.
enum class Steps {
  kNone,     // never: every row is missed
  kPerfect,  // every row with room around it, on its time
  kCycle,    // rows with room around them, cycling through on time, late, early, very late and
             // left out, so every judgement occurs
};

struct PlayPlan {
  Steps steps[2] = {Steps::kCycle, Steps::kNone};
  // Stop stepping (player 0 only) from this row ordinal on, so the life runs out; -1 never.
  int stopAfterRow = -1;
  // Nobody steps in the stages after this one (0-based); -1: everyone steps in every stage.
  int lastSteppedStage = -1;
};

// Starts playing every stage that begins from now on with `plan`, until the driver ends (a
// second call only changes the plan).
void PlayStages(Driver& d, const PlayPlan& plan);
// Changes the plan for the stages that begin after this call.
void SetPlayPlan(const PlayPlan& plan);
// Stages whose results have been written so far.
int StagesPlayed();

}  // namespace scenario
