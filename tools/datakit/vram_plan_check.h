// The VRAM plan against the texture lists the kit draws pictures for: on every screen of the
// plan, a picture of the screen's lists (or of the background slots) that lies on a font the
// screen reads and does not place again, or a palette on that font's palette rows, is a conflict
// (a font the screen reads only some glyphs of is left to the walk, which knows where each glyph
// lies). The kit writes nothing while there is one.
#pragma once

#include <string>
#include <vector>

#include "runtime/draw/vram_plan.h"

// One message per conflict ("<screen>: <picture> lies on <font>"), or one per unknown list.
std::vector<std::string> VramPlanConflicts(const VramScreenPlan* rows, int count);
