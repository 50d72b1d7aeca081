/*
 * Paints a dancer's pictures and textures into an archive, then turns archive offsets into C++
 * source, so a library can be compiled against the layout of the file on disk.
 */
#include "tools/datakit/demo_dancer_data.h"

#include "tools/datakit/dancer_images.h"
#include "tools/datakit/demo_dancer/demo_dancer_layout.h"

ArchiveBuilder BuildDemoDancerData() {
  ArchiveBuilder data(kDemoDancerEntries);
  data.Set(kDemoDancerPicture, PaintSelectPicture(kDemoDancerLook));
  data.Set(kDemoDancerPortrait, PaintPortrait(kDemoDancerLook));
  data.Set(kDemoDancerBackground, PaintBackground(7));
  DancerTextureRole roles[kDancerMaxTextures];
  const int n = ParseDancerRoles(kDemoDancerRoles.codes, roles);
  // The second bound keeps the last texture in entry 11 (3 + 8), the end of the twelve-entry
  // archive.
  for (int t = 0; t < n && t < kDemoDancerTextureCount; ++t) {
    data.Set(static_cast<uint32_t>(kDemoDancerFirstTexture + t),
             PaintDancerTexture(kDemoDancerLook, roles[t]));
  }
  return data;
}

// The generated source includes the layout header because the extern declaration there gives the
// const array external linkage.
std::string DemoDancerOffsetSource(const std::vector<uint32_t>& offsets) {
  std::string out =
      "// Written by the data kit with the demo dancer's data file.\n"
      "#include \"tools/datakit/demo_dancer/demo_dancer_layout.h\"\n\n"
      "const int32_t DemoDancerDataOffsets[" +
      std::to_string(offsets.size()) + "] = {\n";
  for (uint32_t o : offsets) out += "    " + std::to_string(o) + ",\n";
  out += "};\n";
  return out;
}
