// Services that the screens, load jobs and the upload queue call in modules that are not in the
// build yet: the sprite-font widths, the edit catalogue and the background-animation player. Each
// stand-in keeps the name and arguments of the real call and does the least that lets the screens
// run; each goes when its module lands.
#pragma once

#include <cstdint>

// Sprite-font widths and the debug text row.
int LoadSpriteFontWidths();
void FlushDebugTextRow();
// Edit catalogue and background animation of the stage load.
int LoadStageCharts();
void LoadBgAnimScript(const uint8_t* script);
void InitBgAnimImages();
// The texture list of a background set; null for set 0 and sets outside the table.
struct TexTransList;
const TexTransList* BgSetTextureList(int set);
