// The call of the attract dancer scene that tests replace with a double: the load jobs, as a
// table of function pointers; the slot starts at the real service.
#pragma once

#include <cstdint>

struct StageLinks {
  // Runs a load job to its end.
  void (*RunLoadJob)(int job);
};

extern StageLinks stageLinks;

// Every slot back to its start value.
void ResetStageLinks();
