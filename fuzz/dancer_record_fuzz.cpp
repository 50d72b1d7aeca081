// Dancer plug-in records: whatever slot, scale, names, offsets, ranges, indices and variants a
// plug-in exports, the check reads only inside the arrays the record's counts give, and a
// record it passes holds together: every index, range and variant lies inside its tables, and
// every entry the loader may read lies inside the offset table and the data file. (A count is
// the length of the array it describes: the record carries both.)
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "gameplay/stage/dancers.h"
#include "runtime/songs/character_data.h"
#include "vrgl/object3d.h"

namespace {

// Turns the fuzz input into one complete character record, passes it to IsCharacterRecordSound,
// and traps if an accepted record breaks any of the rules checked afterwards. Reader hands out the
// bytes in sequence and yields 0 once they run out, so even an empty input builds a full record.
// The order of the reads therefore defines the input format: adding or moving one changes what
// every later byte means for saved inputs. Refused records end the run early, and accepted ones go
// on to the index, range and entry-size checks.
struct Reader {
  const uint8_t* data;
  size_t size;
  size_t at = 0;
  uint8_t U8() { return at < size ? data[at++] : 0; }
  uint16_t U16() { return static_cast<uint16_t>(U8() | U8() << 8); }
  uint32_t U32() { return static_cast<uint32_t>(U16() | static_cast<uint32_t>(U16()) << 16); }
  float F32() {
    uint32_t bits = U32();
    float f;
    std::memcpy(&f, &bits, 4);
    return f;
  }
};

void Check(bool holds) {
  if (!holds) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
  if (size > 4096) return 0;
  // A heap copy of exactly the input's size lets a memory checker notice a read past its end.
  const std::vector<uint8_t> copy(bytes, bytes + size);
  Reader in{copy.data(), copy.size()};

  static const char* const kNames[] = {"dancer.bin", "..\\up.bin", "sub/x.bin",
                                       "",           "a:b.bin",    nullptr};
  CharacterDllHeader h{};
  h.slot = static_cast<int8_t>(in.U8());
  h.twelveSets = in.U8();
  h.scale = in.F32();
  h.pictureEntry = static_cast<int16_t>(in.U16());
  h.portraitEntry = static_cast<int16_t>(in.U16());
  h.backgroundEntry = static_cast<int16_t>(in.U16());
  h.dataFileName = kNames[in.U8() % 6];
  // Kept in 64 bits but read as a signed 32-bit value, so negative file sizes are tried too.
  const int64_t fileSize = static_cast<int32_t>(in.U32());
  std::vector<int32_t> offsets(in.U8() % 16);
  for (int32_t& o : offsets) o = static_cast<int32_t>(in.U32());
  // The pointer and count can disagree: five offsets with an even flag byte give a null table with
  // a count of 5.
  h.dataOffsets = (in.U8() & 1) != 0 && !offsets.empty() ? offsets.data() : nullptr;
  h.dataOffsetCount = static_cast<int32_t>(offsets.size());

  ModelRecord m{};
  m.textureCount = static_cast<int8_t>(in.U8());
  const int parts = in.U8() % 8, vertices = in.U8() % 32, triangles = in.U8() % 32,
            bones = in.U8() % 20;
  m.partCount = parts;
  m.vertexCount = vertices;
  m.triangleCount = triangles;
  m.boneCount = bones;
  // One more entry than the count, since range b runs from entry b to entry b + 1; even with no
  // bones, entry 0 exists to be read.
  std::vector<int32_t> boneRanges(static_cast<size_t>(bones) + 1), partRanges(parts + 1);
  for (int32_t& r : boneRanges) r = static_cast<int16_t>(in.U16());
  for (int32_t& r : partRanges) r = static_cast<int16_t>(in.U16());
  std::vector<uint16_t> indices(static_cast<size_t>(triangles) * 3);
  // Values reach 255 while there are at most 31 vertices, so out-of-range indices are common.
  for (uint16_t& i : indices) i = in.U8();
  std::vector<ModelVertex> verts(static_cast<size_t>(vertices));
  for (ModelVertex& v : verts) {
    v.x = in.F32(), v.y = in.F32(), v.z = in.F32();
    v.nx = v.ny = 0, v.nz = 1, v.u = v.v = 0;
  }
  std::vector<std::vector<int32_t>> variants(static_cast<size_t>(parts));
  std::vector<ModelPart> partList(static_cast<size_t>(parts));
  for (int p = 0; p < parts; ++p) {
    // Each list gets its final size before its address is taken; resizing it later could leave the
    // part's pointer dangling.
    variants[p].resize(in.U8() % 4);
    for (int32_t& v : variants[p]) v = static_cast<int8_t>(in.U8());
    partList[p].variantCount = static_cast<int32_t>(variants[p].size());
    partList[p].variants = variants[p].empty() ? nullptr : variants[p].data();
  }
  m.parts = partList.empty() ? nullptr : partList.data();
  m.vertices = verts.empty() ? nullptr : verts.data();
  m.boneRanges = boneRanges.data();
  m.indices = indices.empty() ? nullptr : indices.data();
  m.partRanges = partRanges.data();
  h.model = &m;

  // The count may be negative, and casting that to size_t would ask for an enormous vector.
  std::vector<const char*> names(m.textureCount > 0 ? static_cast<size_t>(m.textureCount) : 0,
                                 "t.bmp");
  std::vector<int32_t> entries(names.size());
  for (int32_t& e : entries) e = static_cast<int8_t>(in.U8());
  h.textureNames = names.empty() ? nullptr : names.data();
  h.textureEntries = entries.empty() ? nullptr : entries.data();

  if (!IsCharacterRecordSound(&h, fileSize)) return 0;

  // A record the check passes holds together.
  Check(h.slot >= 0 && h.slot < kCharacterSlotCount && std::isfinite(h.scale) && h.scale > 0);
  Check(m.vertexCount > 0 && m.boneRanges[0] >= 0 && m.partRanges[0] >= 0);
  for (int b = 0; b < m.boneCount; ++b) {
    Check(m.boneRanges[b] <= m.boneRanges[b + 1] && m.boneRanges[b + 1] <= m.vertexCount);
  }
  for (int p = 0; p < m.partCount; ++p) {
    // Part ranges count indices, not triangles: with 2 triangles a range may end at 6 at most.
    Check(m.partRanges[p + 1] <= m.triangleCount * 3);
    const ModelPart& part = m.parts[p];
    for (int v = 0; part.variants != nullptr && v < part.variantCount; ++v) {
      Check(part.variants[v] >= 0 && part.variants[v] < m.textureCount);
    }
  }
  for (uint16_t i : indices) Check(i < m.vertexCount);
  for (int t = 0; t < m.textureCount; ++t) Check(h.textureNames[t] != nullptr);
  // Starts below the table and runs past it on purpose. With 4 offsets, only entries 0 to 2 may
  // report a size, because each needs a following offset; -1, 3 and 4 must give 0.
  for (int n = -1; n <= h.dataOffsetCount; ++n) {
    const int32_t bytesOf = CharacterDataEntrySize(&h, n);
    if (bytesOf == 0) continue;
    Check(n >= 0 && n + 1 < h.dataOffsetCount);
    // The sum is done in 64 bits so that a large offset plus a large size cannot overflow and slip
    // under the file size.
    Check(h.dataOffsets[n] >= 0 && h.dataOffsets[n] + static_cast<int64_t>(bytesOf) <= fileSize);
  }
  return 0;
}
