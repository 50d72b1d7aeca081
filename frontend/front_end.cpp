#include "frontend/front_end.h"

#include "frontend/attract.h"
#include "frontend/difficulty_select.h"
#include "frontend/main_menu.h"
#include "frontend/style_select.h"
#include "runtime/draw/prim_builders.h"

void ResetFrontEndScreens() {
  ResetAttract();
  ResetMainMenu();
  ResetStyleSelect();
  ResetDifficultySelect();
  ResetShutterWipe();
}
