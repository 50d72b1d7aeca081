// What a dancer figure looks like: its colours, hair, clothes and build, and which texture
// holds which surface. The game builds the figure's model from it and the data kit paints the
// figure's textures and pictures from it, so the two always agree. Plain data, no dependencies:
// dancer plug-ins are built against it too.
#pragma once

#include <cstdint>

enum class HairStyle : uint8_t {
  Short,
  Long,
  Ponytail,
  Spiky,
  Bun,
  TwinTails,
  Mohawk,
  Bob,
  Afro,
};

enum class Headwear : uint8_t { None, Cap, CapBackwards, Beanie, Headband, TopHat, Visor };

enum class TopStyle : uint8_t { TShirt, Tank, LongSleeve, Jacket, Dress };

enum class BottomStyle : uint8_t { Trousers, Shorts, Skirt, Baggy, Leggings };

// Fabric patterns of the painted clothes.
enum class Pattern : uint8_t { Plain, Stripes, Dots, Checks, Zigzag, Glow };

// The logo painted on the chest.
enum class Mark : uint8_t { NoMark, Star, Heart, Number, Bolt, Ring, Note };

enum class Build : uint8_t { Slim, Regular, Stocky };

// Surfaces a texture half can hold. A material texture is split into an upper and a lower half
// of 64 x 32 texels; a face texture is one whole 64 x 64 picture of the front of the head.
enum class Material : uint8_t {
  Skin,      // 's'
  Hair,      // 'h'
  Top,       // 't'
  Bottom,    // 'b'
  Shoes,     // 'o'
  Hat,       // 'a'
  Sleeve,    // 'l'
  Socks,     // 'k'
  Print,     // 'p'
  Gloves,    // 'g'
  Belt,      // 'e'
  Collar,    // 'c'
  Visor,     // 'v'
  Bracelet,  // 'r'
  Count,
};

// Colours are 0xRRGGBB.
struct DancerLook {
  const char* name;  // shown on the select picture
  uint32_t skin;
  uint32_t hair;
  uint32_t eyes;
  uint32_t top;
  uint32_t topTrim;
  uint32_t bottom;
  uint32_t bottomTrim;
  uint32_t shoes;
  uint32_t shoeTrim;
  uint32_t accent;  // hat, gloves, socks, belt, visor
  HairStyle hairStyle;
  Headwear headwear;
  TopStyle topStyle;
  BottomStyle bottomStyle;
  Pattern topPattern;
  Pattern bottomPattern;
  Mark mark;
  Build build;
  uint8_t headPercent;  // head size, 90..120
  uint8_t eyeStyle;     // 0 round, 1 narrow, 2 large, 3 lashes
};

// A character's texture list in texture order, two characters per texture: "f0".."f3" a face
// variant (0 eyes open, 1 eyes closed, 2 happy, 3 open mouth), or two material letters (upper
// half, lower half) from the list above, for example "sh" skin over hair.
struct DancerTextureRoles {
  const char* codes;  // space-separated, one code per texture
};

// The material a letter names; Material::Count for an unknown letter.
constexpr Material MaterialFromLetter(char c) {
  switch (c) {
    case 's':
      return Material::Skin;
    case 'h':
      return Material::Hair;
    case 't':
      return Material::Top;
    case 'b':
      return Material::Bottom;
    case 'o':
      return Material::Shoes;
    case 'a':
      return Material::Hat;
    case 'l':
      return Material::Sleeve;
    case 'k':
      return Material::Socks;
    case 'p':
      return Material::Print;
    case 'g':
      return Material::Gloves;
    case 'e':
      return Material::Belt;
    case 'c':
      return Material::Collar;
    case 'v':
      return Material::Visor;
    case 'r':
      return Material::Bracelet;
    default:
      return Material::Count;
  }
}

// One texture of a role list: a face variant 0..3, or -1 and the two materials.
struct DancerTextureRole {
  int face = -1;
  Material upper = Material::Count;
  Material lower = Material::Count;
};

constexpr int kDancerMaxTextures = 16;

// Parses a role list into at most kDancerMaxTextures roles; the number parsed, or -1 when a code
// is malformed.
constexpr int ParseDancerRoles(const char* codes, DancerTextureRole* out) {
  int n = 0;
  const char* p = codes;
  while (p != nullptr && *p != '\0') {
    while (*p == ' ') ++p;
    if (*p == '\0') break;
    if (p[1] == '\0' || (p[2] != ' ' && p[2] != '\0') || n >= kDancerMaxTextures) return -1;
    DancerTextureRole r;
    if (p[0] == 'f' && p[1] >= '0' && p[1] <= '3') {
      r.face = p[1] - '0';
    } else {
      r.upper = MaterialFromLetter(p[0]);
      r.lower = MaterialFromLetter(p[1]);
      if (r.upper == Material::Count || r.lower == Material::Count) return -1;
    }
    out[n++] = r;
    p += 2;
  }
  return n;
}
