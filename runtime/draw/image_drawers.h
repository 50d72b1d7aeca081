// Drawers for pictures larger than one texture page: a packet's texture coordinates are bytes,
// so such a picture is drawn as POLY_FT4 pieces that each lie inside one page. The column
// drawer covers the 640 x 480 screen with a 640 x 480 picture in 64-pixel columns; the
// rectangle drawer draws any screen rectangle of a picture cut at 64-texel columns and 256-line
// page rows, and its deferred twin also queues each piece to be drawn once more in the next
// frame. The picture lies under the 640 x 480 screen with its first texel at the top-left
// corner; a draw offset moves the pieces without changing the texels they show.
//
// The quad count is threaded through a screen's calls: each drawer returns it raised by the
// quads it emitted. The rectangle drawers start a piece only while the count is 0..255 and
// answer -1 otherwise. An ordering-table index outside 0..31 draws nothing.
#pragma once

struct ImageDescriptor;

int DrawBackgroundColumns(int count, int otIndex, int brightness, const ImageDescriptor* image);
int DrawBackgroundColumnsAt(int count, int otIndex, int brightness, int offsetX, int offsetY,
                            const ImageDescriptor* image);

int DrawImage(int count, int otIndex, int brightness, int x, int y, int w, int h,
              const ImageDescriptor* image);
int DrawImageTiledEx(int count, int otIndex, int brightness, int x, int y, int w, int h,
                     int offsetX, int offsetY, const ImageDescriptor* image);
// One piece at texel (du, dv) of the picture, at most 64 x 256 and inside one page.
int DrawImagePiece(int count, int otIndex, int brightness, int du, int dv, int w, int h,
                   int offsetX, int offsetY, const ImageDescriptor* image);

int DrawImageDeferred(int count, int otIndex, int brightness, int x, int y, int w, int h,
                      const ImageDescriptor* image);
// Tests the count only at the start and then draws every piece.
int DrawImageDeferredEx(int count, int otIndex, int brightness, int x, int y, int w, int h,
                        int offsetX, int offsetY, const ImageDescriptor* image);
int DrawImageDeferredPiece(int count, int otIndex, int brightness, int du, int dv, int w, int h,
                           int offsetX, int offsetY, const ImageDescriptor* image);
