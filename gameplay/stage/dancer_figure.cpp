// Builds a dancer's model from its look: tapered tubes for the body and limbs, an ellipsoid
// head with the face texture on its front, hair and headwear on the head bone, and shoes lofted
// along the foot. Each bone's vertices are stored relative to its rest joint, so a bone matrix
// of the motion places them directly.
#include "gameplay/stage/dancer_figure.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "gameplay/stage/dancer_math.h"

// Each parent has a lower number than its child, so one pass in index order meets every parent
// before its children. The entries follow the same bone order as the rest joints below.
const int kDancerBoneParent[kDancerBoneCount] = {-1, 0, 1, 2,  2,  4, 5,  2,
                                                 7,  8, 0, 10, 11, 0, 13, 14};

// These are positions in the whole figure's frame, not offsets from the parent. The tubes further
// down are written in the same frame with their own numbers, so moving a joint here changes the
// pivot of its vertices but not the shape at rest.
const float kDancerRestJoint[kDancerBoneCount][3] = {
    {0.0f, 9.0f, 0.0f},      // hips
    {0.0f, 9.75f, 0.0f},     // spine
    {0.0f, 11.5f, 0.0f},     // chest
    {0.0f, 14.05f, 0.0f},    // head
    {-1.95f, 13.55f, 0.0f},  // upper arm L
    {-1.95f, 10.9f, 0.0f},   // forearm L
    {-1.95f, 8.55f, 0.0f},   // hand L
    {1.95f, 13.55f, 0.0f},   // upper arm R
    {1.95f, 10.9f, 0.0f},    // forearm R
    {1.95f, 8.55f, 0.0f},    // hand R
    {-0.95f, 8.55f, 0.0f},   // thigh L
    {-0.95f, 4.7f, 0.0f},    // shin L
    {-0.95f, 0.85f, 0.0f},   // foot L
    {0.95f, 8.55f, 0.0f},    // thigh R
    {0.95f, 4.7f, 0.0f},     // shin R
    {0.95f, 0.85f, 0.0f},    // foot R
};

void DancerTextureUV(int half, float u, float v, float* outU, float* outV) {
  // The clamp matters for the face: the top edge of its patch works out at about v -0.08 and is
  // held at the picture's first row.
  u = std::clamp(u, 0.0f, 1.0f);
  v = std::clamp(v, 0.0f, 1.0f);
  // Half a texel in from every edge, so filtering never reads the other half.
  *outU = (0.5f + u * 63.0f) / 64.0f;
  // In texel rows, the upper half runs from 0.75 to 31.25 and the lower from 32.75 to 63.25, while
  // a whole picture uses 0.5 to 63.5.
  if (half == 2) {
    *outV = (0.5f + v * 63.0f) / 64.0f;
  } else {
    *outV = (static_cast<float>(half * 32) + 0.75f + v * 30.5f) / 64.0f;
  }
}

namespace {

constexpr float kPi = 3.14159265f;

using namespace dancer_math;

// Texture indexes start at 0, so -1 cannot clash with one. Finish puts this group in slot 0 and
// texture t in slot t + 1.
constexpr int kFaceGroup = -1;

// Where a surface takes its texels: a texture and its upper half, lower half or whole face.
struct Surface {
  // Decides which part the triangle ends up in, while the half only affects the texture
  // coordinates of its vertices.
  int group;  // texture index, or kFaceGroup for the face variants
  int half;   // 0 upper, 1 lower, 2 whole
};

// Answers which texture, and which half of it, carries a material, and which textures show the
// four faces. The lookups rely on a Parse that returned true.
class Roles {
 public:
  bool Parse(const DancerTextureRoles& roles) {
    count_ = roles.codes != nullptr ? ParseDancerRoles(roles.codes, roles_) : -1;
    if (count_ <= 0) return false;
    for (int& f : face_) f = -1;
    bool material = false;
    for (int i = 0; i < count_; ++i) {
      if (roles_[i].face >= 0) {
        // If two textures claim the same face, the first in the list is kept.
        if (face_[roles_[i].face] < 0) face_[roles_[i].face] = i;
      } else {
        material = true;
      }
    }
    // Face 0 and at least one material texture are required. The other faces fall back to face 0,
    // so after success no face entry is -1 and the last search in Of always finds something.
    if (face_[0] < 0 || !material) return false;
    for (int& f : face_) {
      if (f < 0) f = face_[0];
    }
    return true;
  }
  int Count() const { return count_; }
  const int* FaceTextures() const { return face_; }
  // Looks for the material itself and accepts no substitute. The builder uses it to leave out
  // optional pieces such as the belt, collar and socks, for which Of would still return some
  // surface.
  bool Has(Material m) const {
    for (int i = 0; i < count_; ++i) {
      if (roles_[i].face < 0 && (roles_[i].upper == m || roles_[i].lower == m)) return true;
    }
    return false;
  }
  // The surface of a material; a material the list does not hold takes its nearest kin.
  Surface Of(Material m) const {
    // The first texture in list order wins, and its upper half is tried before its lower.
    for (int i = 0; i < count_; ++i) {
      if (roles_[i].face >= 0) continue;
      if (roles_[i].upper == m) return {i, 0};
      if (roles_[i].lower == m) return {i, 1};
    }
    // The substitutes form chains without loops, so the recursion ends: a bracelet tries gloves
    // and then skin, a visor tries the hat and then hair.
    switch (m) {
      case Material::Sleeve:
      case Material::Print:
      case Material::Collar:
        return Of(Material::Top);
      case Material::Socks:
      case Material::Gloves:
        return Of(Material::Skin);
      case Material::Belt:
        return Of(Material::Bottom);
      case Material::Visor:
        return Of(Material::Hat);
      case Material::Bracelet:
        return Of(Material::Gloves);
      case Material::Hat:
        return Of(Material::Hair);
      default:
        break;
    }
    for (int i = 0; i < count_; ++i) {
      if (roles_[i].face < 0) return {i, 0};
    }
    return {0, 0};
  }

 private:
  DancerTextureRole roles_[kDancerMaxTextures];
  int count_ = 0;
  int face_[4] = {-1, -1, -1, -1};
};

// The bone travels with the vertex so that Finish can sort by it; the finished model keeps only
// the bone ranges.
struct BuildVertex {
  int bone;
  ModelVertex v;
};
struct BuildTriangle {
  int bone;
  int group;
  // Positions in Mesh::vertices as they were added; Finish translates them after sorting.
  int a, b, c;
};

// Collects vertices and triangles in the order they are made. Vertex returns the new index, which
// the shape functions keep for their triangles; equal points are not joined. Finish later turns
// the lists into the model's layout.
class Mesh {
 public:
  explicit Mesh(bool jointRelative) : jointRelative_(jointRelative) {}
  int Vertex(int bone, Surface s, V3 p, V3 n, float u, float v) {
    BuildVertex bv{};
    bv.bone = bone;
    // A left-hand point at (-1.95, 8.05, 0) is stored as (0, -0.5, 0), because that hand's joint
    // is at (-1.95, 8.55, 0). The dance panel passes false and keeps its coordinates as they are.
    const float* j = jointRelative_ ? kDancerRestJoint[bone] : kOrigin;
    bv.v.x = p.x - j[0];
    bv.v.y = p.y - j[1];
    bv.v.z = p.z - j[2];
    // Callers may pass normals of any length, and the ellipse formulas below do.
    V3 nn = Normalize(n);
    bv.v.nx = nn.x;
    bv.v.ny = nn.y;
    bv.v.nz = nn.z;
    bv.v.diffuse = 0xFFFFFFFFu;
    DancerTextureUV(s.half, u, v, &bv.v.u, &bv.v.v);
    vertices.push_back(bv);
    return static_cast<int>(vertices.size()) - 1;
  }
  void Triangle(int bone, Surface s, int a, int b, int c) {
    triangles.push_back({bone, s.group, a, b, c});
  }

  std::vector<BuildVertex> vertices;
  std::vector<BuildTriangle> triangles;

 private:
  static constexpr float kOrigin[3] = {0.0f, 0.0f, 0.0f};
  bool jointRelative_;
};

// One cross-section of a loft: centre, half-widths along the loft's side axis (x) and its
// second axis, and the texture row it sits at (0 the first ring, 1 the last).
struct Ring {
  V3 c;
  float rx, rz;
};

struct LoftOptions {
  int segments = 8;
  bool capStart = false;
  bool capEnd = false;
  float thetaStart = 0.0f;  // around the loft; 0 is the second axis (+z on a tube hanging down)
  float thetaEnd = 2.0f * kPi;
  float v0 = 0.0f;
  float v1 = 1.0f;
};

// A tube through the rings in order. On a vertical tube going down, angle 0 is the back (+z) and
// a quarter turn is the figure's right (+x), so u 0.5 is the front.
void Loft(Mesh& m, int bone, Surface s, const Ring* rings, int count, const LoftOptions& o) {
  const int segs = o.segments;
  // Each ring has one point more than it has segments. On a full turn the first and last points
  // coincide but carry u 0 and u 1, so the last segment does not run the whole picture backwards.
  std::vector<int> index(static_cast<size_t>(count) * (segs + 1));
  V3 firstAxis{0, -1, 0}, lastAxis{0, -1, 0};
  for (int i = 0; i < count; ++i) {
    // A ring faces the next one, and the last ring reuses the direction of the segment before it,
    // so a loft needs at least two rings.
    V3 d = i + 1 < count ? rings[i + 1].c - rings[i].c : rings[i].c - rings[i - 1].c;
    d = Normalize(d);
    if (i == 0) firstAxis = d;
    lastAxis = d;
    V3 side{1, 0, 0};
    // Takes the part of +x that lies across the direction of travel, which keeps u starting on the
    // same side from ring to ring. When the loft runs nearly along x that part vanishes, and +z is
    // used in its place.
    V3 e1 = side - d * Dot(side, d);
    if (Dot(e1, e1) < 1e-4f) e1 = V3{0, 0, 1} - d * d.z;
    e1 = Normalize(e1);
    // For a tube going straight down this is +z, the back of the figure; for one running towards
    // -z it is straight down.
    V3 e2 = Cross(d, e1);
    float v = o.v0 + (o.v1 - o.v0) * (count > 1 ? static_cast<float>(i) / (count - 1) : 0.0f);
    for (int k = 0; k <= segs; ++k) {
      float t = o.thetaStart + (o.thetaEnd - o.thetaStart) * static_cast<float>(k) / segs;
      float sn = std::sin(t), cs = std::cos(t);
      V3 p = rings[i].c + e1 * (rings[i].rx * sn) + e2 * (rings[i].rz * cs);
      // The normal of the flat ellipse: dividing by the half-widths turns it towards the flatter
      // side. The taper between rings is ignored, and the floor of 0.01 prevents a division by
      // zero at a pointed end.
      V3 n = e1 * (sn / std::max(rings[i].rx, 0.01f)) + e2 * (cs / std::max(rings[i].rz, 0.01f));
      float u = (t - o.thetaStart) / (o.thetaEnd - o.thetaStart);
      index[static_cast<size_t>(i) * (segs + 1) + k] = m.Vertex(bone, s, p, n, u, v);
    }
  }
  for (int i = 0; i + 1 < count; ++i) {
    for (int k = 0; k < segs; ++k) {
      int a = index[static_cast<size_t>(i) * (segs + 1) + k];
      int b = index[static_cast<size_t>(i) * (segs + 1) + k + 1];
      int c = index[static_cast<size_t>(i + 1) * (segs + 1) + k];
      int d = index[static_cast<size_t>(i + 1) * (segs + 1) + k + 1];
      // Both triangles of the quad go round in the same direction: a, c, b and b, c, d.
      m.Triangle(bone, s, a, c, b);
      m.Triangle(bone, s, b, c, d);
    }
  }
  // Closes a ring with a fan around one new centre vertex. The rim uses the ring's existing
  // vertices, which keep their sideways normals and texture positions; only the centre has the
  // cap's own normal.
  auto cap = [&](int ring, V3 normal, float v) {
    int centre = m.Vertex(bone, s, rings[ring].c, normal, 0.5f, v);
    for (int k = 0; k < segs; ++k) {
      m.Triangle(bone, s, centre, index[static_cast<size_t>(ring) * (segs + 1) + k],
                 index[static_cast<size_t>(ring) * (segs + 1) + k + 1]);
    }
  };
  if (o.capStart) cap(0, firstAxis * -1.0f, o.v0);
  if (o.capEnd) cap(count - 1, lastAxis, o.v1);
}

// A vertical tube hanging down from y0 to y1 around (x, z).
void Tube(Mesh& m, int bone, Surface s, float x, float z, float y0, float rx0, float rz0, float y1,
          float rx1, float rz1, int segments, bool capTop, bool capBottom) {
  Ring r[2] = {{{x, y0, z}, rx0, rz0}, {{x, y1, z}, rx1, rz1}};
  LoftOptions o;
  o.segments = segments;
  o.capStart = capTop;
  o.capEnd = capBottom;
  Loft(m, bone, s, r, 2, o);
}

// Part of an ellipsoid, quad by quad: lat 0 is the top, pi the bottom; angle 0 the back, pi
// the front. `choose` gives each quad its surface or leaves it out.
struct Ellipsoid {
  V3 c;
  float rx, ry, rz;
};

// Each quad gets four vertices of its own, so neighbouring quads can use different textures or
// mappings without affecting each other. A quad that `choose` refuses adds nothing.
template <typename Choose>
void EllipsoidPatch(Mesh& m, int bone, const Ellipsoid& e, float lat0, float lat1, int rings,
                    int segments, Choose choose) {
  auto point = [&](float lat, float t) {
    return V3{e.c.x + e.rx * std::sin(lat) * std::sin(t), e.c.y + e.ry * std::cos(lat),
              e.c.z + e.rz * std::sin(lat) * std::cos(t)};
  };
  auto normal = [&](float lat, float t) {
    return V3{std::sin(lat) * std::sin(t) / e.rx, std::cos(lat) / e.ry,
              std::sin(lat) * std::cos(t) / e.rz};
  };
  for (int i = 0; i < rings; ++i) {
    float la = lat0 + (lat1 - lat0) * static_cast<float>(i) / rings;
    float lb = lat0 + (lat1 - lat0) * static_cast<float>(i + 1) / rings;
    for (int k = 0; k < segments; ++k) {
      float ta = 2.0f * kPi * static_cast<float>(k) / segments;
      float tb = 2.0f * kPi * static_cast<float>(k + 1) / segments;
      Surface s{};
      bool planar = false;
      // The choice is made at the middle of the quad, so a border between surfaces follows whole
      // quads, and changing the ring or segment count can move it.
      if (!choose((la + lb) * 0.5f, (ta + tb) * 0.5f, &s, &planar)) continue;
      float lats[4] = {la, la, lb, lb};
      float ts[4] = {ta, tb, ta, tb};
      int idx[4];
      for (int q = 0; q < 4; ++q) {
        V3 p = point(lats[q], ts[q]);
        float u, v;
        if (planar) {
          // The face: seen from the front, the figure's right (+x) is the picture's left.
          u = 0.5f - (p.x - e.c.x) / (2.0f * e.rx);
          // The picture's top is 0.77 of the vertical radius above the centre and its bottom 0.95
          // below, which together make the 1.72 in the divisor.
          v = (e.c.y + 0.77f * e.ry - p.y) / (1.72f * e.ry);
        } else {
          // Elsewhere the picture is wrapped once around the ellipsoid and stretched over the
          // latitudes of this patch alone.
          u = ts[q] / (2.0f * kPi);
          v = (lats[q] - lat0) / (lat1 - lat0);
        }
        idx[q] = m.Vertex(bone, s, p, normal(lats[q], ts[q]), u, v);
      }
      // At the top and bottom points two corners of the quad coincide, so the triangle that would
      // have no area is left out.
      if (la > 1e-4f) m.Triangle(bone, s, idx[0], idx[2], idx[1]);
      if (lb < kPi - 1e-4f) m.Triangle(bone, s, idx[1], idx[2], idx[3]);
    }
  }
}

// A factor for widths only. Heights and joints are the same for all builds, so one motion fits
// them all.
float Girth(Build b) {
  switch (b) {
    case Build::Slim:
      return 0.88f;
    case Build::Stocky:
      return 1.14f;
    default:
      return 1.0f;
  }
}

// The front is at angle pi. The difference is not wrapped, so t has to lie in 0..2 pi, as the quad
// middles of EllipsoidPatch do.
bool FrontAngle(float t, float halfWidth) {
  return std::fabs(t - kPi) < halfWidth;
}

// Shapes one figure from its look and textures. The constructor fixes the sizes that several
// pieces share, and Build then adds the pieces to the mesh. It holds references to the look and
// the roles, so both have to outlive it.
class FigureBuilder {
 public:
  FigureBuilder(const DancerLook& look, const Roles& roles) : look_(look), roles_(roles) {
    g_ = Girth(look.build);
    // A percentage outside 80..130 is pulled to the nearer end, so 200 gives a scale of 1.3.
    const float head = std::clamp(look.headPercent, uint8_t{80}, uint8_t{130}) / 100.0f;
    headRy_ = 1.2f * head;
    headRx_ = 1.0f * head;
    headRz_ = 1.1f * head;
    // The centre rises with the head's size so that the chin stays at 14.45 above the neck: it is
    // 15.65 at 100 percent and 16.01 at 130.
    headY_ = 14.45f + headRy_;
    shoulder_ = look.build == Build::Slim ? 1.72f : (look.build == Build::Stocky ? 2.02f : 1.88f);
  }

  void Build(Mesh& m) {
    // This order does not decide the order of drawing, because Finish regroups the triangles by
    // texture and bone.
    Torso(m);
    Head(m);
    Hair(m);
    Hat(m);
    for (int side = 0; side < 2; ++side) {
      Arm(m, side);
      Leg(m, side);
    }
  }

 private:
  Surface Of(Material mat) const { return roles_.Of(mat); }
  // A dress counts as a skirt whatever the bottom style says, and Leg leaves the legs uncovered
  // for it in the same way.
  bool Skirted() const {
    return look_.bottomStyle == BottomStyle::Skirt || look_.topStyle == TopStyle::Dress;
  }

  // Neighbouring pieces overlap in height, so bending opens no gap: the pelvis reaches up to 9.9
  // and the waist down to 9.7, and the waist reaches up to 11.7 and the chest down to 11.45.
  void Torso(Mesh& m) {
    const float g = g_;
    Surface bottom = Of(Material::Bottom);
    Surface top = Of(Material::Top);
    // Pelvis, closed underneath.
    Tube(m, kBoneHips, bottom, 0, 0.02f, 9.9f, 1.22f * g, 0.84f * g, 8.15f, 1.3f * g, 0.88f * g, 8,
         false, true);
    // Without a belt texture Of would return the bottom's surface, so Has decides whether the belt
    // exists. It is wider than the pelvis (1.3 against 1.22) and so lies outside it.
    if (roles_.Has(Material::Belt) && look_.topStyle != TopStyle::Dress) {
      Tube(m, kBoneHips, Of(Material::Belt), 0, 0.02f, 9.95f, 1.3f * g, 0.9f * g, 9.5f, 1.32f * g,
           0.92f * g, 8, false, false);
    }
    if (Skirted()) {
      // All three rings belong to the hip bone, so the skirt follows the hips and the legs swing
      // inside it.
      float hem = look_.topStyle == TopStyle::Dress ? 5.9f : 6.5f;
      Ring r[3] = {{{0, 9.5f, 0.02f}, 1.36f * g, 0.95f * g},
                   {{0, 8.0f, 0.05f}, 1.85f * g, 1.45f * g},
                   {{0, hem, 0.1f}, 2.35f * g, 1.95f * g}};
      LoftOptions o;
      o.segments = 10;
      Loft(m, kBoneHips, bottom, r, 3, o);
    }
    // Waist and chest; a dress is one piece from the chest to the hem.
    Tube(m, kBoneSpine, top, 0, 0.02f, 11.7f, 1.28f * g, 0.9f * g, 9.7f, 1.18f * g, 0.8f * g, 8,
         false, false);
    const bool print = roles_.Has(Material::Print) && look_.mark != Mark::NoMark;
    Surface printSurface = Of(Material::Print);
    Ring chest[3] = {{{0, 13.95f, 0.05f}, 0.72f, 0.55f},
                     {{0, 13.45f, 0.02f}, shoulder_ * g, 0.98f * g},
                     {{0, 11.45f, 0.02f}, 1.3f * g, 0.92f * g}};
    // The chest front with its print, the rest of it plain.
    LoftOptions o;
    o.segments = 10;
    if (print) {
      // The front strip uses only the first two rings, neck to shoulders. PrintPanel fills the
      // same angles from the shoulders to the waist, so plain cloth and print do not lie on top of
      // each other.
      LoftOptions front = o;
      front.segments = 4;
      front.thetaStart = kPi - 1.0f;
      front.thetaEnd = kPi + 1.0f;
      Loft(m, kBoneChest, top, chest, 2, front);
      PrintPanel(m, printSurface, chest[1], chest[2]);
      LoftOptions back = o;
      back.segments = 8;
      back.thetaStart = kPi + 1.0f;
      // The end angle is past a full turn, which sine and cosine accept. From pi + 1 to 3 pi - 1
      // it covers exactly what the front strip leaves open.
      back.thetaEnd = kPi + 2.0f * kPi - 1.0f;
      Loft(m, kBoneChest, top, chest, 3, back);
    } else {
      Loft(m, kBoneChest, top, chest, 3, o);
    }
    if (roles_.Has(Material::Collar)) {
      Tube(m, kBoneChest, Of(Material::Collar), 0, 0.08f, 14.3f, 0.62f, 0.55f, 13.75f, 0.95f, 0.72f,
           8, false, false);
    }
  }

  // The print sits on the front of the chest between the shoulders and the waist, mapped flat.
  void PrintPanel(Mesh& m, Surface s, const Ring& upper, const Ring& lower) {
    // The segment count and both angles have to match the front strip in Torso, or the edges where
    // the two meet would no longer line up.
    const int segs = 4;
    const float t0 = kPi - 1.0f, t1 = kPi + 1.0f;
    int idx[2][segs + 1];
    const Ring* rings[2] = {&upper, &lower};
    for (int i = 0; i < 2; ++i) {
      for (int k = 0; k <= segs; ++k) {
        float t = t0 + (t1 - t0) * static_cast<float>(k) / segs;
        const Ring& r = *rings[i];
        V3 p{r.c.x + r.rx * std::sin(t), r.c.y, r.c.z + r.rz * std::cos(t)};
        V3 n{std::sin(t) / r.rx, 0, std::cos(t) / r.rz};
        // u follows x instead of the angle, so the print is not squeezed at the sides: the middle
        // is 0.5 and the two edges come to about 0.005 and 0.995. The minus sign makes it read the
        // right way round from the front.
        float u = 0.5f - p.x / (2.0f * 0.85f * r.rx);
        float v = static_cast<float>(i);
        idx[i][k] = m.Vertex(kBoneChest, s, p, n, u, v);
      }
    }
    for (int k = 0; k < segs; ++k) {
      m.Triangle(kBoneChest, s, idx[0][k], idx[1][k], idx[0][k + 1]);
      m.Triangle(kBoneChest, s, idx[0][k + 1], idx[1][k], idx[1][k + 1]);
    }
  }

  // Hair and headwear use the same shape with `grow` above 1, so they surround the head evenly at
  // any head size.
  Ellipsoid HeadShape(float grow) const {
    return {{0, headY_, -0.05f}, headRx_ * grow, headRy_ * grow, headRz_ * grow};
  }

  void Head(Mesh& m) {
    // The neck reaches up to 15.0, inside the head, whose lowest point is 14.45, so no gap shows
    // between them.
    Tube(m, kBoneHead, Of(Material::Skin), 0, 0.0f, 15.0f, 0.44f, 0.42f, 13.9f, 0.5f, 0.46f, 6,
         false, false);
    Surface face{kFaceGroup, 2};
    Surface hair = Of(Material::Hair);
    Surface skin = Of(Material::Skin);
    EllipsoidPatch(m, kBoneHead, HeadShape(1.0f), 0.0f, kPi, 7, 10,
                   [&](float lat, float t, Surface* s, bool* planar) {
                     // With 7 rings and 10 segments the face takes the five middle rings and the
                     // four front columns. The lowest ring becomes skin and the remaining quads
                     // hair.
                     if (FrontAngle(t, 1.3f) && lat > 0.2f * kPi && lat < 0.92f * kPi) {
                       *s = face;
                       *planar = true;
                     } else {
                       *s = lat > 0.8f * kPi ? skin : hair;
                     }
                     return true;
                   });
  }

  // A cap of hair over the top and back of the head; the front stays open for the face.
  void HairShell(Mesh& m, float grow, float lowest, float frontWidth, float crown) {
    Surface hair = Of(Material::Hair);
    EllipsoidPatch(m, kBoneHead, HeadShape(grow), 0.0f, lowest, 5, 10,
                   [&](float lat, float t, Surface* s, bool*) {
                     *s = hair;
                     // Rings above `crown` go all the way round; below it the front is left open.
                     // For the short style, with five rings down to 0.62 pi, the top two are
                     // closed.
                     return lat < crown || !FrontAngle(t, frontWidth);
                   });
  }

  // A four-sided taper to a width of 0.03, open at both ends. The direction may have any length,
  // because it is normalized before `length` is applied.
  void Spike(Mesh& m, Surface s, V3 base, V3 dir, float width, float depth, float length) {
    Ring r[2] = {{base, width, depth}, {base + Normalize(dir) * length, 0.03f, 0.03f}};
    LoftOptions o;
    o.segments = 4;
    Loft(m, kBoneHead, s, r, 2, o);
  }

  // All hair belongs to the head bone, so even long tails turn stiffly with the head. Every style
  // except the afro starts with a HairShell, and offsets scaled by the head's radii keep the
  // pieces attached when the head size changes.
  void Hair(Mesh& m) {
    Surface hair = Of(Material::Hair);
    const float y = headY_, rx = headRx_, ry = headRy_, rz = headRz_;
    switch (look_.hairStyle) {
      case HairStyle::Short:
        HairShell(m, 1.07f, 0.62f * kPi, 1.25f, 0.26f * kPi);
        break;
      case HairStyle::Spiky:
        HairShell(m, 1.06f, 0.6f * kPi, 1.25f, 0.25f * kPi);
        for (int i = 0; i < 7; ++i) {
          // Steps of an eighth turn from pi/4 to 7 pi/4. The 0.25 added to z below leans every
          // spike a little towards the back.
          float a = kPi * (0.25f + 0.25f * static_cast<float>(i));  // around the back and top
          V3 dir{std::sin(a) * 0.8f, 0.9f, std::cos(a) * 0.8f + 0.25f};
          V3 base{std::sin(a) * rx * 0.55f, y + ry * 0.7f, std::cos(a) * rz * 0.55f};
          Spike(m, hair, base, dir, 0.38f, 0.38f, 1.3f);
        }
        Spike(m, hair, {0, y + ry * 0.85f, -0.2f}, {0, 1.0f, -0.35f}, 0.4f, 0.4f, 1.2f);
        break;
      case HairStyle::Mohawk:
        HairShell(m, 1.03f, 0.55f * kPi, 1.35f, 0.12f * kPi);
        for (int i = 0; i < 5; ++i) {
          // The angle is measured from straight up. The middle spike is the longest at 1.6, and
          // the outer two are about 1.49.
          float a = -0.9f + 0.45f * static_cast<float>(i);  // front to back over the crown
          V3 base{0, y + ry * std::cos(a) * 0.9f, std::sin(a) * rz * 0.9f - 0.05f};
          V3 dir{0, std::cos(a), std::sin(a) + 0.2f};
          Spike(m, hair, base, dir, 0.14f, 0.5f, 1.6f - 0.12f * std::fabs(a));
        }
        break;
      case HairStyle::Long: {
        HairShell(m, 1.07f, 0.62f * kPi, 1.25f, 0.26f * kPi);
        // The curtain spans 1.6 radians to each side of the back, leaving the face free. Its last
        // ring has a fixed height of 12.3, so the hair ends at the same level for any head size.
        Ring r[3] = {{{0, y + 0.1f, 0.05f}, rx * 1.1f, rz * 1.1f},
                     {{0, y - ry * 0.9f, 0.25f}, rx * 1.22f, rz * 1.05f},
                     {{0, 12.3f, 0.6f}, rx * 1.35f, rz * 0.75f}};
        LoftOptions o;
        o.segments = 6;
        o.thetaStart = -1.6f;
        o.thetaEnd = 1.6f;
        Loft(m, kBoneHead, hair, r, 3, o);
        break;
      }
      case HairStyle::Ponytail: {
        HairShell(m, 1.07f, 0.62f * kPi, 1.25f, 0.26f * kPi);
        // Starts high on the back of the head, runs out behind it and tapers almost to a point at
        // the fixed height of 12.6.
        Ring r[4] = {{{0, y + ry * 0.45f, rz * 0.95f}, 0.42f, 0.4f},
                     {{0, y - 0.1f, rz + 0.55f}, 0.36f, 0.34f},
                     {{0, y - ry * 1.0f, rz + 0.7f}, 0.3f, 0.28f},
                     {{0, 12.6f, rz + 0.45f}, 0.05f, 0.05f}};
        LoftOptions o;
        o.segments = 6;
        Loft(m, kBoneHead, hair, r, 4, o);
        break;
      }
      case HairStyle::TwinTails:
        HairShell(m, 1.07f, 0.62f * kPi, 1.25f, 0.26f * kPi);
        for (int side = -1; side <= 1; side += 2) {
          // Mirrors the tail by changing the sign of x; the shape is otherwise the same on both
          // sides.
          float sx = static_cast<float>(side);
          Ring r[4] = {{{sx * rx * 0.9f, y + ry * 0.35f, 0.25f}, 0.34f, 0.32f},
                       {{sx * (rx + 0.45f), y - 0.2f, 0.45f}, 0.38f, 0.34f},
                       {{sx * (rx + 0.65f), y - ry * 1.1f, 0.5f}, 0.3f, 0.28f},
                       {{sx * (rx + 0.55f), 12.4f, 0.4f}, 0.05f, 0.05f}};
          LoftOptions o;
          o.segments = 6;
          Loft(m, kBoneHead, hair, r, 4, o);
        }
        break;
      case HairStyle::Bun:
        HairShell(m, 1.06f, 0.6f * kPi, 1.25f, 0.26f * kPi);
        EllipsoidPatch(m, kBoneHead, {{0, y + ry * 0.85f, 0.45f}, 0.62f, 0.55f, 0.62f}, 0.0f, kPi,
                       4, 8, [&](float, float, Surface* s, bool*) {
                         *s = hair;
                         return true;
                       });
        break;
      case HairStyle::Bob:
        HairShell(m, 1.1f, 0.8f * kPi, 1.2f, 0.28f * kPi);
        break;
      case HairStyle::Afro:
        // A larger ellipsoid of its own replaces the shell. The front is left open below 0.27 pi
        // for the face.
        EllipsoidPatch(m, kBoneHead, {{0, y + 0.25f, 0.2f}, rx * 1.45f, ry * 1.3f, rz * 1.4f}, 0.0f,
                       0.68f * kPi, 6, 12, [&](float lat, float t, Surface* s, bool*) {
                         *s = hair;
                         return lat < 0.27f * kPi || !FrontAngle(t, 1.0f);
                       });
        break;
    }
  }

  void Hat(Mesh& m) {
    Surface hat = Of(Material::Hat);
    const float y = headY_, ry = headRy_, rz = headRz_;
    switch (look_.headwear) {
      case Headwear::None:
        break;
      case Headwear::Cap:
      case Headwear::CapBackwards: {
        // At 1.12 the crown lies outside every HairShell, the largest of which is the bob at 1.1.
        EllipsoidPatch(m, kBoneHead, HeadShape(1.12f), 0.0f, 0.42f * kPi, 4, 10,
                       [&](float, float, Surface* s, bool*) {
                         *s = hat;
                         return true;
                       });
        // Forward is -z, so -1 puts the peak over the face and +1 puts it at the back.
        float dir = look_.headwear == Headwear::Cap ? -1.0f : 1.0f;
        float z0 = dir * rz * 0.95f;
        Ring r[2] = {{{0, y + ry * 0.42f, z0}, 0.95f, 0.06f},
                     {{0, y + ry * 0.36f, z0 + dir * 1.15f}, 0.8f, 0.05f}};
        LoftOptions o;
        o.segments = 4;
        o.capStart = o.capEnd = true;
        // Starting an eighth turn round sets the four corners on the diagonals, which gives a flat
        // peak instead of a diamond. A ring half-width of 0.95 then makes the edge about 0.67 from
        // the middle.
        o.thetaStart = kPi * 0.25f;
        o.thetaEnd = kPi * 2.25f;
        Loft(m, kBoneHead, hat, r, 2, o);
        break;
      }
      case Headwear::Beanie:
        EllipsoidPatch(m, kBoneHead, HeadShape(1.12f), 0.0f, 0.47f * kPi, 5, 10,
                       [&](float, float, Surface* s, bool*) {
                         *s = hat;
                         return true;
                       });
        EllipsoidPatch(m, kBoneHead, {{0, y + ry * 1.15f, -0.05f}, 0.32f, 0.3f, 0.32f}, 0.0f, kPi,
                       3, 6, [&](float, float, Surface* s, bool*) {
                         *s = hat;
                         return true;
                       });
        break;
      case Headwear::Headband: {
        // Height and radius are both taken from the enlarged head at this latitude, and the lower
        // edge is wider than the upper, so the band follows the slope of the head.
        float lat = 0.3f * kPi;
        Ellipsoid e = HeadShape(1.05f);
        float yy = e.c.y + e.ry * std::cos(lat);
        float k = std::sin(lat);
        Tube(m, kBoneHead, hat, 0, e.c.z, yy + 0.2f, e.rx * k * 0.97f, e.rz * k * 0.97f, yy - 0.2f,
             e.rx * std::sin(lat + 0.12f), e.rz * std::sin(lat + 0.12f), 10, false, false);
        break;
      }
      case Headwear::TopHat: {
        float base = y + ry * 0.78f;
        Tube(m, kBoneHead, hat, 0, -0.05f, base + 0.05f, 1.55f, 1.5f, base - 0.05f, 1.55f, 1.5f, 10,
             true, true);
        Tube(m, kBoneHead, hat, 0, -0.05f, base + 2.0f, 0.9f, 0.88f, base, 0.82f, 0.8f, 10, true,
             false);
        break;
      }
      case Headwear::Visor: {
        Surface visor = Of(Material::Visor);
        // A single band of quads between two latitudes, kept only within 1.6 radians of the front.
        EllipsoidPatch(m, kBoneHead, HeadShape(1.08f), 0.4f * kPi, 0.56f * kPi, 1, 12,
                       [&](float, float t, Surface* s, bool*) {
                         *s = visor;
                         return FrontAngle(t, 1.6f);
                       });
        break;
      }
    }
  }

  void Arm(Mesh& m, int side) {
    const float g = g_;
    const float sx = side == 0 ? -1.0f : 1.0f;
    const int upper = side == 0 ? kBoneUpperArmL : kBoneUpperArmR;
    const int fore = side == 0 ? kBoneForearmL : kBoneForearmR;
    const int hand = side == 0 ? kBoneHandL : kBoneHandR;
    const float x = sx * 1.95f;
    Surface skin = Of(Material::Skin);
    Surface sleeve = Of(Material::Sleeve);
    const TopStyle t = look_.topStyle;
    // Long sleeves cover the arm to the wrist, short ones only down to 12.2, and any other top
    // leaves the whole arm as skin.
    const bool longSleeves = t == TopStyle::LongSleeve || t == TopStyle::Jacket;
    const bool shortSleeves = t == TopStyle::TShirt || t == TopStyle::Dress;
    const float ru = 0.42f * g, rf = 0.36f * g;
    // Shoulder to elbow, running a little past the elbow so a bent arm shows no gap.
    Ring shoulderRings[3] = {{{x, 13.9f, 0}, ru * 0.7f, ru * 0.7f},
                             {{x, 13.55f, 0}, ru * 1.08f, ru * 1.05f},
                             {{x, 12.2f, 0}, ru, ru * 0.95f}};
    LoftOptions o;
    o.segments = 6;
    o.capStart = true;
    Loft(m, upper, longSleeves || shortSleeves ? sleeve : skin, shoulderRings, 3, o);
    // This piece ends at 10.7, below the elbow joint at 10.9, and the forearm starts above it at
    // 11.05.
    Tube(m, upper, longSleeves ? sleeve : skin, x, 0, 12.2f, ru, ru * 0.95f, 10.7f, rf * 1.02f, rf,
         6, false, true);
    // Elbow to wrist.
    Tube(m, fore, longSleeves ? sleeve : skin, x, 0, 11.05f, rf, rf, 8.45f, rf * 0.8f, rf * 0.78f,
         6, true, false);
    // One band serves both: a bracelet if the textures have one, otherwise the cuff of the gloves.
    if (roles_.Has(Material::Bracelet) || roles_.Has(Material::Gloves)) {
      Surface band = Of(roles_.Has(Material::Bracelet) ? Material::Bracelet : Material::Gloves);
      Tube(m, fore, band, x, 0, 9.05f, rf * 0.95f, rf * 0.93f, 8.55f, rf * 0.92f, rf * 0.9f, 6,
           false, false);
    }
    // The hand: flat across the palm, tapering to the fingers.
    Surface glove = Of(Material::Gloves);
    Ring h[3] = {{{x, 8.6f, 0}, 0.2f * g, 0.27f * g},
                 {{x, 8.05f, -0.02f}, 0.19f * g, 0.31f * g},
                 {{x, 7.5f, -0.04f}, 0.12f * g, 0.22f * g}};
    LoftOptions ho;
    ho.segments = 6;
    ho.capEnd = true;
    Loft(m, hand, glove, h, 3, ho);
  }

  void Leg(Mesh& m, int side) {
    const float g = g_;
    const float sx = side == 0 ? -1.0f : 1.0f;
    const int thigh = side == 0 ? kBoneThighL : kBoneThighR;
    const int shin = side == 0 ? kBoneShinL : kBoneShinR;
    const int foot = side == 0 ? kBoneFootL : kBoneFootR;
    const float x = sx * 0.95f;
    Surface skin = Of(Material::Skin);
    Surface bottom = Of(Material::Bottom);
    const BottomStyle b = look_.bottomStyle;
    // Shorts, skirts and any dress leave the lower leg bare. The style's extra width applies only
    // to covered legs, so bare legs keep the width set by the build.
    const bool covered =
        (b == BottomStyle::Trousers || b == BottomStyle::Baggy || b == BottomStyle::Leggings) &&
        look_.topStyle != TopStyle::Dress;
    const float wide = b == BottomStyle::Baggy ? 1.3f : (b == BottomStyle::Leggings ? 0.92f : 1.0f);
    const float rt = 0.72f * g * (covered ? wide : 1.0f);
    const float rk = 0.5f * g * (covered ? wide : 1.0f);
    if (b == BottomStyle::Shorts && look_.topStyle != TopStyle::Dress) {
      Tube(m, thigh, bottom, x, 0, 8.85f, rt * 1.12f, rt * 1.08f, 6.9f, rt * 1.02f, rt, 8, false,
           false);
      // The skin starts at the hem at 0.92 of the thigh's width, so it sits inside the opening of
      // the shorts.
      Tube(m, thigh, skin, x, 0, 6.9f, rt * 0.92f, rt * 0.9f, 4.5f, 0.5f * g, 0.5f * g, 6, false,
           true);
    } else {
      Tube(m, thigh, covered ? bottom : skin, x, 0, 8.85f, rt, rt, 4.5f, rk, rk, 8, false, true);
    }
    Surface lower = covered ? bottom : skin;
    const float hem = b == BottomStyle::Baggy ? rk * 1.2f : rk * 0.72f;
    if (!covered && roles_.Has(Material::Socks)) {
      // The skin stops at 2.9 and the sock goes on from there slightly wider, so its upper edge
      // stands out from the leg.
      Tube(m, shin, skin, x, 0, 4.85f, rk, rk, 2.9f, rk * 0.86f, rk * 0.84f, 6, true, false);
      Tube(m, shin, Of(Material::Socks), x, 0, 2.9f, rk * 0.88f, rk * 0.86f, 0.75f, rk * 0.72f,
           rk * 0.7f, 6, false, false);
    } else {
      Tube(m, shin, lower, x, 0, 4.85f, rk, rk, 0.75f, hem, hem, 6, true, false);
    }
    Surface shoes = Of(Material::Shoes);
    // The lower limit of 0.95 keeps a slim figure's shoes from becoming as narrow as its legs.
    const float w = 0.42f * std::max(g, 0.95f);
    // The ankle cuff, then the shoe lofted heel to toe; along the foot the loft's second axis
    // points down, so angle 0 is the sole, which is on the floor when the ankle is at rest.
    Tube(m, foot, shoes, x, 0.05f, 1.35f, w * 0.92f, w * 0.92f, 0.55f, w, 0.55f, 6, false, false);
    // Each ring's centre is about as high as its vertical half-width, which puts the underside
    // near y 0; the toe is raised by about 0.02.
    Ring sole[4] = {{{x, 0.42f, 0.45f}, w * 0.95f, 0.42f},
                    {{x, 0.38f, -0.2f}, w * 1.05f, 0.38f},
                    {{x, 0.3f, -1.1f}, w * 1.04f, 0.3f},
                    {{x, 0.24f, -1.72f}, w * 0.7f, 0.22f}};
    LoftOptions o;
    o.segments = 6;
    o.capStart = o.capEnd = true;
    Loft(m, foot, shoes, sole, 4, o);
  }

  const DancerLook& look_;
  const Roles& roles_;
  float g_ = 1.0f;
  float headRx_ = 1.0f, headRy_ = 1.2f, headRz_ = 1.1f, headY_ = 15.65f;
  float shoulder_ = 1.9f;
};

// Orders the mesh by bone (the motion moves bone ranges) and by part (the draw walks part
// ranges), with exactly `partCount` parts.
bool Finish(const Mesh& m, int boneCount, const std::vector<std::vector<int32_t>>& groupVariants,
            int partCount, FigureModel* out) {
  // Indices are written as 16-bit numbers, so a larger mesh is refused here instead of being cut
  // short later.
  if (m.vertices.empty() || m.triangles.empty() || m.vertices.size() > 65535) return false;
  std::vector<int> order(m.vertices.size());
  for (size_t i = 0; i < order.size(); ++i) order[i] = static_cast<int>(i);
  // A stable sort keeps the vertices of one bone in the order they were built, so the same look
  // gives the same model each time.
  std::stable_sort(order.begin(), order.end(),
                   [&](int a, int b) { return m.vertices[a].bone < m.vertices[b].bone; });
  std::vector<int> remap(m.vertices.size());
  out->vertices.clear();
  out->boneRanges.assign(static_cast<size_t>(boneCount) + 1, 0);
  for (size_t i = 0; i < order.size(); ++i) {
    // Maps a vertex's old index to its new one; the triangles are rewritten through it further
    // down.
    remap[order[i]] = static_cast<int>(i);
    out->vertices.push_back(m.vertices[order[i]].v);
  }
  for (int b = 0; b <= boneCount; ++b) {
    int32_t first = 0;
    while (first < static_cast<int32_t>(order.size()) && m.vertices[order[first]].bone < b) ++first;
    // Bone b owns the vertices from entry b up to entry b + 1. A bone without vertices has two
    // equal entries, and the last entry is the vertex count.
    out->boneRanges[b] = first;
  }
  // Candidate parts: one per group and bone, in group order (the face first), then merged
  // within a group, smallest neighbours first, down to the asked count.
  struct Candidate {
    int groupSlot;
    std::vector<int> triangles;
  };
  std::vector<Candidate> candidates;
  const int groups = static_cast<int>(groupVariants.size());
  for (int gs = 0; gs < groups; ++gs) {
    for (int b = 0; b < boneCount; ++b) {
      Candidate c{gs, {}};
      for (size_t t = 0; t < m.triangles.size(); ++t) {
        // The same numbering as groupVariants: the face in slot 0, texture t in slot t + 1.
        // Callers have to fill their groups in that order.
        int slot = m.triangles[t].group == kFaceGroup ? 0 : m.triangles[t].group + 1;
        if (slot == gs && m.triangles[t].bone == b) c.triangles.push_back(static_cast<int>(t));
      }
      if (!c.triangles.empty()) candidates.push_back(std::move(c));
    }
  }
  while (static_cast<int>(candidates.size()) > partCount) {
    int best = -1;
    size_t bestSize = 0;
    for (size_t i = 0; i + 1 < candidates.size(); ++i) {
      // A part has one set of textures, so only neighbours of the same group may be joined. With
      // 40, 10 and 12 triangles in a group, the last two join first and leave 40 and 22.
      if (candidates[i].groupSlot != candidates[i + 1].groupSlot) continue;
      size_t size = candidates[i].triangles.size() + candidates[i + 1].triangles.size();
      if (best < 0 || size < bestSize) {
        best = static_cast<int>(i);
        bestSize = size;
      }
    }
    // Nothing is left to join: more groups are in use than the parts asked for, so the model
    // cannot be made.
    if (best < 0) return false;
    auto& into = candidates[static_cast<size_t>(best)].triangles;
    auto& from = candidates[static_cast<size_t>(best) + 1].triangles;
    into.insert(into.end(), from.begin(), from.end());
    // Puts the joined triangles back in the order they were built.
    std::sort(into.begin(), into.end());
    candidates.erase(candidates.begin() + best + 1);
  }
  out->indices.clear();
  // Starts with 0 and gets one end per part, so part p covers the indices from entry p up to entry
  // p + 1.
  out->partRanges.assign(1, 0);
  out->variants.clear();
  out->parts.clear();
  for (const Candidate& c : candidates) {
    for (int t : c.triangles) {
      const BuildTriangle& tri = m.triangles[static_cast<size_t>(t)];
      out->indices.push_back(static_cast<uint16_t>(remap[tri.a]));
      out->indices.push_back(static_cast<uint16_t>(remap[tri.b]));
      out->indices.push_back(static_cast<uint16_t>(remap[tri.c]));
    }
    out->partRanges.push_back(static_cast<int32_t>(out->indices.size()));
    out->variants.push_back(groupVariants[static_cast<size_t>(c.groupSlot)]);
  }
  // If there are too few parts, empty ones are added with no indices and no textures, so the count
  // still comes out exactly as asked.
  while (static_cast<int>(out->variants.size()) < partCount) {
    out->partRanges.push_back(static_cast<int32_t>(out->indices.size()));
    out->variants.emplace_back();
  }
  D3DMATERIAL8 material{};
  material.Diffuse = {1.0f, 1.0f, 1.0f, 1.0f};
  material.Ambient = {1.0f, 1.0f, 1.0f, 1.0f};
  // Parts point into the variant lists, so they are made only once those lists are complete.
  for (const auto& v : out->variants) {
    ModelPart part{};
    part.material = material;
    part.variantCount = static_cast<int32_t>(v.size());
    part.variants = v.empty() ? nullptr : v.data();
    out->parts.push_back(part);
  }
  return true;
}

// Fills the record with counts and with pointers into the model's own vectors. It has to run last,
// because a vector that grows afterwards may move its storage and leave the record pointing at the
// old place.
void Record(int textureCount, int boneCount, FigureModel* out) {
  ModelRecord& r = out->record;
  r.textureCount = textureCount;
  r.partCount = static_cast<int32_t>(out->parts.size());
  r.vertexCount = static_cast<int32_t>(out->vertices.size());
  r.triangleCount = static_cast<int32_t>(out->indices.size() / 3);
  r.boneCount = boneCount;
  r.parts = out->parts.data();
  r.vertices = out->vertices.data();
  r.boneRanges = out->boneRanges.data();
  r.indices = out->indices.data();
  r.partRanges = out->partRanges.data();
}

}  // namespace

// Reads the roles, builds the mesh with joint-relative vertices, then sorts it into parts and
// fills the record. It returns false for a null output, an unusable role list, a part count below
// 1 or one too small for the groups in use; in the last case the output may already be partly
// filled.
bool BuildFigureModel(const DancerLook& look, const DancerTextureRoles& roles, int partCount,
                      FigureModel* out) {
  Roles parsed;
  if (out == nullptr || !parsed.Parse(roles) || partCount <= 0) return false;
  Mesh mesh(true);
  FigureBuilder(look, parsed).Build(mesh);
  std::vector<std::vector<int32_t>> groups;
  const int* faces = parsed.FaceTextures();
  // The face group lists four textures, one for each expression, so its parts have four variants
  // to choose from. Every other group has a single texture.
  groups.push_back({faces[0], faces[1], faces[2], faces[3]});
  for (int t = 0; t < parsed.Count(); ++t) groups.push_back({t});
  if (!Finish(mesh, kDancerBoneCount, groups, partCount, out)) return false;
  Record(parsed.Count(), kDancerBoneCount, out);
  return true;
}

// Builds the pad from three textures on a single bone, in plain coordinates with no joint
// subtracted: a slab underneath and nine tiles on top.
void BuildDancePanelModel(FigureModel* out) {
  Mesh mesh(false);
  const Surface base{0, 2}, arrow{1, 2}, plain{2, 2};
  // The pad is laid out in the dancer's frame: forward is -z, the dancer's left is -x. Its
  // centre sits at z 1, which its placement (turned half round, moved 1 along z) brings back
  // under the dancer.
  const float cz = 1.0f, tile = 2.9f, pitch = 3.0f, top = 0.0f;
  {
    // A square slab: four sides turned an eighth round, so their corners meet the pad's.
    const float r = 4.7f * 1.41421356f;
    // The factor of root 2 puts the slab's corners at 4.7 on each axis, a little beyond the tiles,
    // which end at 3 + 1.45 = 4.45. Its top is 0.08 below theirs, so the two surfaces do not
    // coincide.
    Ring slab[2] = {{{0, -0.08f, cz}, r, r}, {{0, -0.5f, cz}, r, r}};
    LoftOptions o;
    o.segments = 4;
    o.capStart = true;
    o.thetaStart = kPi * 0.25f;
    o.thetaEnd = kPi * 2.25f;
    Loft(mesh, 0, base, slab, 2, o);
  }
  for (int row = -1; row <= 1; ++row) {
    for (int col = -1; col <= 1; ++col) {
      float x = static_cast<float>(col) * pitch, z = cz + static_cast<float>(row) * pitch;
      // True when exactly one of the two is 0, which picks the four side tiles; the centre and the
      // corners are plain.
      bool isArrow = (row == 0) != (col == 0);
      // The arrow picture points up its texture; turn it to point away from the centre.
      float dx = static_cast<float>(col), dz = static_cast<float>(row);
      // Plain tiles are laid like the forward arrow, so their pictures all face the same way.
      if (!isArrow) dx = 0, dz = -1;
      Surface s = isArrow ? arrow : plain;
      int idx[4];
      const float corner[4][2] = {{-1, -1}, {1, -1}, {-1, 1}, {1, 1}};
      for (int k = 0; k < 4; ++k) {
        float a = corner[k][0], b = corner[k][1];
        // Turns the corner into the arrow's own directions. On the right-hand tile (dx 1, dz 0)
        // the outer edge has a = 1, giving v 0, the top of the picture, and the inner edge gives v
        // 1.
        float u = (1.0f + (a * -dz + b * dx)) * 0.5f;
        float v = (1.0f - (a * dx + b * dz)) * 0.5f;
        idx[k] =
            mesh.Vertex(0, s, {x + a * tile * 0.5f, top, z + b * tile * 0.5f}, {0, 1, 0}, u, v);
      }
      mesh.Triangle(0, s, idx[0], idx[2], idx[1]);
      mesh.Triangle(0, s, idx[1], idx[2], idx[3]);
    }
  }
  // Slot 0 is the face group, which the pad does not use, so it stays empty and the three textures
  // keep their places at t + 1. With one bone, each texture gives exactly one part.
  std::vector<std::vector<int32_t>> groups = {{}, {0}, {1}, {2}};
  Finish(mesh, 1, groups, 3, out);
  Record(3, 1, out);
}
