// The base edition's forty demo songs: ids, keys, short names, titles, foot ratings,
// categories and unlock rules, with the alternate titles and the special song list.
#include "runtime/songs/music_database.h"

namespace {

// Builds one record at compile time from the values that differ between songs; the rest is derived
// from the id or left zero. The short name is taken as an array of 5, so a literal that is not
// four letters plus NUL does not compile.
constexpr SongRecord Song(uint16_t id, const char (&shortName)[5], const char* title,
                          uint16_t single, uint16_t dbl, uint16_t six, uint32_t categories,
                          uint16_t unlockThreshold, uint8_t unlockBit, uint8_t alternateTitle,
                          uint8_t perSongByte, int16_t sortKey) {
  // Zeroes the whole record first, so fields not set below hold 0 and the record can be a
  // compile-time constant.
  SongRecord r{};
  r.id = id;
  r.perSongByte = perSongByte;
  r.key = id;
  // Music and preview entries are both numbered from the id, 40 apart. Song 1 has preview 1 and
  // music 41, song 40 has preview 40 and music 80. With forty songs the two ranges just do not
  // overlap, so a song with id 41 would take song 1's music entry as its preview.
  r.musicEntry = static_cast<uint16_t>(40 + id);
  r.previewEntry = id;
  r.defaultSortKey = sortKey;
  r.ratings[0] = single;
  r.ratings[1] = dbl;
  r.ratings[2] = six;
  r.categoryFlags = categories;
  r.unlockThreshold = unlockThreshold;
  r.unlockBit = unlockBit;
  r.alternateTitle = alternateTitle;
  // Copies the four letters without the literal's NUL.
  for (int i = 0; i < 4; ++i) r.shortName[i] = shortName[i];
  r.title = title;
  // 0 is a usable index into the pack tables, so the zeroed field would not do for a song that
  // comes from no pack.
  r.packSlot = -1;
  return r;
}

// The compiled-in table, kept constant so it can be copied again. Rows stand in id order. The sort
// keys are 100 + (13 * (id - 1)) % 40, which gives each of 100 to 139 once: song 5 has 100 + 52 %
// 40 = 112. Songs 33 to 40 carry unlock bits 1 to 8 with thresholds of ten times the bit; the
// other rows have 0 for both. An alternate title index must match its place in the title list
// below: song 12 has 2, "Lark Step", and 0 means none.
constexpr MusicDatabaseTable kBuiltIn = {
    {
        Song(1, "abby", "Amber Byway", 0x1356, 0x2467, 0x1356, 0x10003, 0, 0, 0, 0, 100),
        Song(2, "bask", "Basking Lights", 0x2467, 0x3578, 0x2467, 0x00012, 0, 0, 0, 252, 113),
        Song(3, "cove", "Cove Runner", 0x3578, 0x4689, 0x3578, 0x00084, 0, 0, 0, 255, 126),
        Song(4, "dusk", "Dusk Parade", 0x4689, 0x5799, 0x4689, 0x0000C, 0, 0, 0, 0, 139),
        Song(5, "echo", "Echo Garden (Long Version)", 0x5799, 0x6899, 0x5799, 0x00030, 0, 0, 1, 252,
             112),
        Song(6, "fizz", "Fizz Pop Rocket", 0x6899, 0x7999, 0x6899, 0x10021, 0, 0, 0, 255, 125),
        Song(7, "glow", "Glowstick Heart", 0x1356, 0x2467, 0x1356, 0x00048, 0, 0, 0, 0, 138),
        Song(8, "hush", "Hush Hush Tempo", 0x2467, 0x3578, 0x2467, 0x000C0, 0, 0, 0, 252, 111),
        Song(9, "isle", "Island Skipper", 0x3578, 0x4689, 0x3578, 0x00003, 0, 0, 0, 255, 124),
        Song(10, "jolt", "Jolt Machine", 0x4689, 0x5799, 0x4689, 0x00012, 0, 0, 0, 0, 137),
        Song(11, "kite", "Kite Over Harbor", 0x5799, 0x6899, 0x5799, 0x10084, 0, 0, 0, 252, 110),
        Song(12, "lark", "Lark Step (Club Mix)", 0x6899, 0x7999, 0x6899, 0x0000C, 0, 0, 2, 255,
             123),
        Song(13, "mint", "Mint Condition", 0x1356, 0x2467, 0x1356, 0x00030, 0, 0, 0, 0, 136),
        Song(14, "nova", "Nova Drift", 0x2467, 0x3578, 0x2467, 0x00021, 0, 0, 0, 252, 109),
        Song(15, "opal", "Opal Shuffle", 0x3578, 0x4689, 0x3578, 0x00048, 0, 0, 0, 255, 122),
        Song(16, "puls", "Pulsewave", 0x4689, 0x5799, 0x4689, 0x100C0, 0, 0, 0, 0, 135),
        Song(17, "quay", "Quayside Beat", 0x5799, 0x6899, 0x5799, 0x00003, 0, 0, 0, 252, 108),
        Song(18, "rift", "Rift Rider", 0x6899, 0x7999, 0x6899, 0x00012, 0, 0, 0, 255, 121),
        Song(19, "saga", "Saga Of Sneakers", 0x1356, 0x2467, 0x1356, 0x00084, 0, 0, 0, 0, 134),
        Song(20, "tide", "Tide Turner", 0x2467, 0x3578, 0x2467, 0x0000C, 0, 0, 0, 252, 107),
        Song(21, "umbr", "Umbrella Swing", 0x3578, 0x4689, 0x3578, 0x10030, 0, 0, 0, 255, 120),
        Song(22, "vibe", "Vibe Check", 0x4689, 0x5799, 0x4689, 0x00021, 0, 0, 0, 0, 133),
        Song(23, "wisp", "Will O Wisp", 0x5799, 0x6899, 0x5799, 0x00048, 0, 0, 0, 252, 106),
        Song(24, "xeno", "Xenon Nights (Radio Edit)", 0x6899, 0x7999, 0x6899, 0x000C0, 0, 0, 3, 255,
             119),
        Song(25, "yarn", "Yarn Spinner", 0x1356, 0x2467, 0x1356, 0x00003, 0, 0, 0, 0, 132),
        Song(26, "zest", "Zest For Motion", 0x2467, 0x3578, 0x2467, 0x10012, 0, 0, 0, 252, 105),
        Song(27, "arch", "Archway Groove", 0x3578, 0x4689, 0x3578, 0x00084, 0, 0, 0, 255, 118),
        Song(28, "bolt", "Bolt From Blue", 0x4689, 0x5799, 0x4689, 0x0000C, 0, 0, 0, 0, 131),
        Song(29, "clay", "Clay Pigeon Hop", 0x5799, 0x6899, 0x5799, 0x00030, 0, 0, 0, 252, 104),
        Song(30, "drum", "Drumline Sunrise", 0x6899, 0x7999, 0x6899, 0x00021, 0, 0, 0, 255, 117),
        Song(31, "embr", "Ember Waltz", 0x1356, 0x2467, 0x1356, 0x10048, 0, 0, 0, 0, 130),
        Song(32, "frst", "Frost Circuit", 0x2467, 0x3578, 0x2467, 0x000C0, 0, 0, 0, 252, 103),
        Song(33, "gale", "Gale Force Dance", 0x3578, 0x4689, 0x3578, 0x00003, 10, 1, 0, 255, 116),
        Song(34, "haze", "Haze Runner (Extended)", 0x4689, 0x5799, 0x4689, 0x00012, 20, 2, 4, 0,
             129),
        Song(35, "iris", "Iris Spiral", 0x5799, 0x6899, 0x5799, 0x00084, 30, 3, 0, 252, 102),
        Song(36, "jazz", "Jazzhands Express", 0x6899, 0x7999, 0x6899, 0x1000C, 40, 4, 0, 255, 115),
        Song(37, "knot", "Knotwork", 0x1356, 0x2467, 0x1356, 0x00030, 50, 5, 0, 0, 128),
        Song(38, "loop", "Loop Garden", 0x2467, 0x3578, 0x2467, 0x00021, 60, 6, 0, 252, 101),
        Song(39, "moss", "Mossy Steps", 0x3578, 0x4689, 0x3578, 0x00048, 70, 7, 0, 255, 114),
        Song(40, "neon", "Neon Hopscotch", 0x4689, 0x5799, 0x4689, 0x000C0, 80, 8, 0, 0, 127),
    },
    kBuiltInSongCount,
    {nullptr, "Echo Garden", "Lark Step", "Xenon Nights", "Haze Runner"},
    {3, 7, 12, 1, 20, 33, 9, 16, 25, 2, 30, 14, 38, 5, 22, 40},
};

}  // namespace

// The writable copy the program works on. Its initial value is a constant, so it is filled before
// code of other files runs at start-up.
MusicDatabaseTable MusicDatabase = kBuiltIn;

// Copies the whole table, so changes to records, count, alternate titles and special list are all
// undone. Pointers to records stay good, because the table is overwritten in place.
void ResetMusicDatabase() {
  MusicDatabase = kBuiltIn;
}
