// Stand-ins for modules not in the build yet (see the header). Each leaves its state as a
// fresh run has it and draws nothing.
#include "runtime/screens/screen_standins.h"

// The edit catalogue: no player holds a user chart.
int LoadStageCharts() {
  return 1;
}
