// Pictures of the screens' texture lists that no screen paints yet: each built-in song's
// background a light-show scene of its own, each album picture its number.
#include <string>

#include "runtime/songs/music_database.h"
#include "tools/datakit/image_painters.h"
#include "tools/datakit/paint_backgrounds.h"

namespace {

constexpr int kSongBackgroundFirst = 1849;
constexpr int kAlbumPictureFirst = 1822;
constexpr int kAlbumPictures = 20;

// A whole-picture plate with this text as its name, in a palette of the text's own colour.
void PlateWithName(const PictureSpec& spec, Picture& picture, const std::string& text) {
  PictureSpec named = spec;
  named.name = text;
  named.cellWidth = 0;
  named.cellHeight = 0;
  picture.palette = PlatePalette(text, picture.bits, spec.paletteRows);
  PaintPlate(named, picture);
}

// Each built-in song a scene of its own behind its stage.
void PaintSongBackground(const PictureSpec& spec, Picture& picture) {
  const int key = spec.entry - kSongBackgroundFirst + 1;
  PaintSongScene(picture, static_cast<uint32_t>(key) * 7u);
}

void PaintAlbum(const PictureSpec& spec, Picture& picture) {
  PlateWithName(spec, picture, "ALBUM " + std::to_string(spec.entry - kAlbumPictureFirst + 1));
}

}  // namespace

void RegisterPainters_screens(PainterRegistry& registry) {
  for (int key = 1; key <= kBuiltInSongCount; ++key) {
    registry.ByEntry(kSongBackgroundFirst + key - 1, PaintSongBackground);
  }
  // The last three pictures are the music select's song badges, painted with that screen.
  for (int k = 0; k < kAlbumPictures - 3; ++k) registry.ByEntry(kAlbumPictureFirst + k, PaintAlbum);
}
