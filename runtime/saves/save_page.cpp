#include "runtime/saves/save_page.h"

#include "runtime/entry/game_state.h"
#include "runtime/saves/system_data.h"

void SetSavePending(int a) {
  GetControlState()->savePending = a == 1 ? 1 : 0;
}

int IsAutoSaveDue() {
  return GetOptionByte(kOptAutoSave) == 1 && GetControlState()->savePending == 1 ? 1 : 0;
}
