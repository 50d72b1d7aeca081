// The beat-timed background animation behind the play field: the stage's load job hands the
// song's script to the player and builds the image set once its textures are in VRAM; the play
// screen then draws both background layers once per frame for the current chart position.
// Without a script (BG EFFECTS off, the attract demo, an unusable script) the song's own
// background picture is shown still.
#pragma once

#include <cstddef>
#include <cstdint>

#include "gameplay/stage/bg_script.h"

struct ImageDescriptor;
struct RECT;

// Makes `script` current (at most kBgScriptBytes of `size` are taken, the rest reads as zero)
// and chooses the image set into the session's bgSet, unless the background is off.
void LoadBgAnimScript(const uint8_t* script, size_t size);
// The 16 image slots of the current set, from the image directory; missing pictures take the
// built-in descriptors of the song's own picture.
void InitBgAnimImages();
// Draws both layers for the chart position at `brightness` (128: the pictures' own colours).
void UpdateBgAnim(int32_t position, int32_t brightness);
// Draws step `step` of the current script with the clocks of bgAnimState.
void DrawBgAnimStep(int step, int32_t brightness);

// The set name: -1 the session's bgSet, 0..17 the table's entry, else null.
const char* BgSetName(int index);
// A copy of a palette (at most 256 entries) with every non-zero colour made white.
void MakeWhitePalette(const RECT* source, const RECT* destination);

// Whether a script is current, and the picture of image slot n (never null).
bool BgAnimHasScript();
const ImageDescriptor* BgAnimImage(int slot);
// The player's copy of the script (kBgScriptBytes).
const uint8_t* BgAnimScriptBytes();

// No script, the built-in pictures in every slot, the clocks cleared.
void ResetBgAnim();
