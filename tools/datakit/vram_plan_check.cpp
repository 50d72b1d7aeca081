/*
 * Looks for pictures and palettes that would overwrite a font a screen still reads. For each plan
 * row, the names in its lists string are expanded by AddNamed into two collections of VRAM
 * rectangles, one for pictures and one for palettes. Each font image of the row is then compared
 * with the pictures, and its palette rows with the palettes. Problems are returned as text, in row
 * order, and an empty result means none was found.
 */
#include "tools/datakit/vram_plan_check.h"

#include <string_view>

#include "runtime/draw/image_directory.h"
#include "runtime/draw/texture_lists.h"
#include "runtime/entry/boot_images.h"

namespace {

// A rectangle whose right and bottom edges are exclusive: one at x 0 with width 64 only touches
// one at x 64, and the two do not overlap.
struct Area {
  int x, y, w, h;
  bool Overlaps(const Area& o) const {
    return x < o.x + o.w && o.x < x + w && y < o.y + o.h && o.y < y + h;
  }
};

// A picture or a palette of a screen's lists.
struct Piece {
  // Opens the conflict message, and for background slots also serves as the key that keeps a slot
  // from being added twice.
  std::string what;
  // Compared with a font's own entries so that a font is not reported against itself; background
  // slots carry -1.
  int entry;
  Area area;
};

// Both arrays end at a record whose width and height are both zero; a record with just one of them
// zero does not stop the walk. Labels go into the messages as given.
void AddList(const TexTransList* list, const std::string& label, std::vector<Piece>& pictures,
             std::vector<Piece>& palettes) {
  if (list == nullptr) return;
  for (const TexImageDesc* d = list->images; d != nullptr && (d->w != 0 || d->h != 0); ++d) {
    pictures.push_back({"picture " + std::to_string(d->entry) + " of " + label,
                        d->entry,
                        {d->x, d->y, d->w, d->h}});
    if (d->clutRows > 0) {
      palettes.push_back({"the palette of picture " + std::to_string(d->entry) + " of " + label,
                          d->entry,
                          {d->clutX, d->clutY, d->clutWidth, d->clutRows}});
    }
  }
  // Colour blocks hold colour tables, so they are tested against font palettes and not against
  // glyph images.
  for (const VramBlockDesc* b = list->blocks; b != nullptr && (b->w != 0 || b->h != 0); ++b) {
    palettes.push_back({"colour block " + std::to_string(b->entry) + " of " + label,
                        static_cast<int>(b->entry),
                        {b->x, b->y, b->w, b->h}});
  }
}

// The places of the background slots a..j.
void AddBackgroundSlots(std::vector<Piece>& pictures) {
  for (int i = kFirstBgPictureIndex; i <= kLastBgPictureIndex; ++i) {
    const ImageDescriptor& d =
        ImageDescriptorDefaults[static_cast<size_t>(ImageDescriptorSlots[i])];
    // The slot letter is the first letter of the image name in lower case, so a name starting with
    // F belongs to slot f.
    const std::string slot(1, static_cast<char>(ImageNameTable[i][0] - 'A' + 'a'));
    bool known = false;
    for (const Piece& p : pictures) known |= p.what == "background slot " + slot;
    // Only x and width are halved, to match the units of the font areas: a width of 256 becomes
    // 128. When several names share a slot, the first one sets its place.
    if (!known) pictures.push_back({"background slot " + slot, -1, {d.x >> 1, d.y, d.w >> 1, d.h}});
  }
}

// The lists a row names: a label of the catalogue, "label N" for the Nth list of a label that
// several lists share, "boot" and "background slots". False for a name that is none of those.
bool AddNamed(std::string_view name, std::vector<Piece>& pictures, std::vector<Piece>& palettes) {
  const std::string label(name);
  if (name == "boot") {
    AddList(BootImageListHolder, label, pictures, palettes);
    return true;
  }
  if (name == "background slots") {
    AddBackgroundSlots(pictures);
    return true;
  }
  // Stays -1 when the name has no trailing number, and then every list with that label is added.
  int nth = -1;
  std::string_view base = name;
  if (const size_t space = name.rfind(' ');
      space != std::string_view::npos &&
      name.find_first_not_of("0123456789", space + 1) == std::string_view::npos) {
    // The number counts from 0: "play common 1" looks for the label "play common" and takes the
    // second list that has it.
    nth = std::stoi(std::string(name.substr(space + 1)));
    base = name.substr(0, space);
  }
  int seen = 0;
  bool found = false;
  for (int i = 0; i < BuiltinTexListCount(); ++i) {
    const BuiltinTexList l = BuiltinTexListAt(i);
    if (base != l.label) continue;
    if (nth < 0 || seen++ == nth) {
      // The full name is passed, not base, so a message shows the list as the plan wrote it.
      AddList(l.list, label, pictures, palettes);
      found = true;
    }
  }
  return found;
}

}  // namespace

std::vector<std::string> VramPlanConflicts(const VramScreenPlan* rows, int count) {
  std::vector<std::string> out;
  for (int r = 0; r < count; ++r) {
    const VramScreenPlan& row = rows[r];
    std::vector<Piece> pictures, palettes;
    std::string_view names = row.lists;
    while (!names.empty()) {
      const size_t comma = names.find(", ");
      const std::string_view name = names.substr(0, comma);
      if (!AddNamed(name, pictures, palettes)) {
        // An unknown name is reported, and the row's other names are still checked.
        out.push_back(std::string(row.screen) + ": no texture list \"" + std::string(name) + "\"");
      }
      names = comma == std::string_view::npos ? std::string_view{} : names.substr(comma + 2);
    }
    // A font can have several images and one picture may touch more than one of them; this keeps
    // the message from appearing twice.
    auto add = [&out](const std::string& message) {
      for (const std::string& m : out)
        if (m == message) return;
      out.push_back(message);
    };
    for (const VramFontPlace& place : row.fonts) {
      // Font 0 ends the row's places before the array does.
      if (place.font == 0) break;
      // A font the screen reads only some glyphs of is left to the walk, which knows where
      // each glyph lies.
      if (place.placedAgain || place.reads != nullptr) continue;
      VramFontImage images[kMaxFontImages];
      const int n = VramFontImages(place, images);
      if (n == 0)
        out.push_back(std::string(row.screen) + ": no font " + std::to_string(place.font));
      for (int i = 0; i < n; ++i) {
        const VramFontImage& f = images[i];
        // A 4-bit colour table has 16 colours of one VRAM word each, hence the fixed width.
        const Area image{f.x, f.y, f.w, f.h}, clut{f.clutX, f.clutY, 16, f.clutRows};
        for (const Piece& p : pictures) {
          if (p.entry != f.entry && p.area.Overlaps(image)) {
            add(std::string(row.screen) + ": " + p.what + " lies on the " +
                VramFontName(place.font));
          }
        }
        for (const Piece& p : palettes) {
          // A font's palette may come with its picture or from a separate entry, so both are
          // excused here, while the picture test above excuses one.
          if (p.entry != f.entry && p.entry != f.paletteEntry && p.area.Overlaps(clut)) {
            add(std::string(row.screen) + ": " + p.what + " lies on the palette of the " +
                VramFontName(place.font));
          }
        }
      }
    }
  }
  return out;
}
