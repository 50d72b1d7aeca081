#include "frontend/front_end.h"

#include "frontend/attract.h"
#include "frontend/course_select.h"
#include "frontend/dancer_select.h"
#include "frontend/difficulty_select.h"
#include "frontend/main_menu.h"
#include "frontend/music_select_list.h"
#include "frontend/music_wheel.h"
#include "frontend/style_select.h"
#include "runtime/draw/prim_builders.h"

void ResetFrontEndScreens() {
  ResetAttract();
  ResetMainMenu();
  ResetStyleSelect();
  ResetDancerSelect();
  ResetMusicSelect();
  ResetMusicWheel();
  ResetDifficultySelect();
  ResetCourseSelect();
  // The list-type select keeps its state in the round context, which its entry builds whole.
  ResetShutterWipe();
}
