// The graphics device the game asks for: full screen only, no settings dialog, one scene, and
// the pool sizes its screens need; scene 0 clears to blue behind everything.
#pragma once

struct GraphicSettings;

// The defaults with the game's changes.
void BuildGameGraphicSettings(GraphicSettings* settings);
// Makes the device and starts the texture-page cache; false when the device cannot be made.
bool InitGameGraphics();
// The dancers' objects and textures, then the device.
void ReleaseGameGraphics();
// Scene 0 clears its target with this colour every frame.
void SetSceneZeroClear(int r, int g, int b);
