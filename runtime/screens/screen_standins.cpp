// Stand-ins for modules not in the build yet (see the header). Each leaves its state as a
// fresh run has it and draws nothing.
#include "runtime/screens/screen_standins.h"

// The sprite-font printer and its debug row.
int LoadSpriteFontWidths() {
  return 0;
}
void FlushDebugTextRow() {}

// The edit catalogue: no player holds a user chart.
int LoadStageCharts() {
  return 1;
}
// The background-animation player: the script stays in the stage load's buffer.
void LoadBgAnimScript(const uint8_t*) {}
void InitBgAnimImages() {}
// No background set has pictures yet.
const TexTransList* BgSetTextureList(int) {
  return nullptr;
}
