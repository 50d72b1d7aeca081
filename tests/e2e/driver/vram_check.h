// The VRAM check of a screen: every glyph of every font the VRAM plan gives the screen must be
// drawn from its font's own texture page at the plan's place, and the font's palette rows must
// hold the colours the data kit wrote for it. Each fault becomes a "vram" line of the report
// naming the screen, the font and the picture (or palette) that covered it; each check a
// "vramcheck" line.
#pragma once

#include <string>

namespace scenario {

class Driver;

// Returns the number of faults found.
int CheckScreenFonts(Driver& d, const std::string& screen);

}  // namespace scenario
