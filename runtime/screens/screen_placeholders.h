// Placeholders for the screens that are not in the build yet: the PC menu. Each ends at once with a
// decision, so the screen and round machines can be stepped through every state; each goes when its
// screen lands, and screenLinks then points at the real one.
#pragma once

// PC menu.
void PlaceholderPcMenuInit();
int PlaceholderPcMenuInput();
void PlaceholderPcMenuDraw();
void PlaceholderReleasePcMenuArea();

// The decisions the placeholders hand out in turn start again from the first.
void ResetScreenPlaceholders();
