// Services that the screens, load jobs and the upload queue call in modules that are not in the
// build yet: the sprite layers and image directory, the sprite-font widths, the display-size change
// and full-screen backdrop, the edit catalogue and the background-animation player. Each stand-in
// keeps the name and arguments of the real call and does the least that lets the screens run; each
// goes when its module lands.
#pragma once

#include <cstdint>

// Sprite layers and deferred sprites.
void ResetSpriteLayers();
void FlushDeferredPrims();
// Image directory: the white patch set up when the main game mode starts.
int SetUpWhitePatch();
// Sprite-font widths and the debug text row.
int LoadSpriteFontWidths();
void FlushDebugTextRow();
// Display-size change over several frames, and the black backdrop.
void StartResolutionChange(int width, int height);
int StepResolutionChange();
void DrawFullScreenFade();
// Edit catalogue and background animation of the stage load.
int LoadStageCharts();
void LoadBgAnimScript(const uint8_t* script);
void InitBgAnimImages();
// The texture list of a background set; null for set 0 and sets outside the table.
struct TexTransList;
const TexTransList* BgSetTextureList(int set);
// Image directory: a placed font image's descriptor gets its place; the VRAM place, colour
// mode and CLUT of a picture, false when the directory has none for the index.
void RecordImagePlace(int id, int texelX, int y, int clutX, int clutY);
bool GetImagePlace(int id, int* x, int* y, int* colourMode, int* clutX, int* clutY);
