// A picture of the image directory drawn whole into a screen rectangle and scaled to it, as the
// attract dancer scene shows its instruction plates. A quad's texture coordinates are bytes
// within one texture page, so the picture is cut where it crosses a page (every 256, 128 or
// 64 texels across by its colour mode, every 256 lines down) and each piece takes its share of
// the rectangle.
#pragma once

// Flag bit 0 draws the picture additively (its semi-transparent texels add to what lies
// behind). An unknown picture, an empty rectangle or a depth outside 0..31 draws nothing.
void DrawImageRect(int image, int x, int y, int w, int h, int depth, int brightness, int flags);
