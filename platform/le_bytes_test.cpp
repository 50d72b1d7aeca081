#include "platform/le_bytes.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

const uint8_t kBytes[] = {0x34, 0x12, 0x78, 0x56, 0x34, 0x12, 0xFE, 0xFF, 0x80};

TEST(LeReader, ReadsFieldsInOrderAndAtOffsets) {
  LeReader r(kBytes, sizeof kBytes);
  EXPECT_EQ(r.U16(), 0x1234);
  EXPECT_EQ(r.U32(), 0x12345678u);
  EXPECT_EQ(r.I16(), -2);
  EXPECT_EQ(r.U8(), 0x80);
  EXPECT_EQ(r.Position(), sizeof kBytes);
  EXPECT_TRUE(r.Ok());
  // At offsets, the position left alone; the last field may end at the last byte.
  EXPECT_EQ(r.U32At(2), 0x12345678u);
  EXPECT_EQ(r.I16At(6), -2);
  EXPECT_EQ(r.U8At(8), 0x80);
  EXPECT_EQ(r.I32At(5), static_cast<int32_t>(0x80FFFE12u));
  EXPECT_TRUE(r.Ok());
}

// A field that is not wholly inside gives 0 and fails the reader, whatever follows; nothing is
// read from outside the span, even where the offset and the size overflow together.
TEST(LeReader, AReadPastTheEndFailsAndGivesZero) {
  struct Case {
    const char* name;
    uint32_t (*read)(LeReader&);
  };
  const Case cases[] = {
      {"U32 over the last byte", [](LeReader& r) { return r.U32At(6); }},
      {"U16 at the end", [](LeReader& r) { return uint32_t{r.U16At(9)}; }},
      {"U8 past the end", [](LeReader& r) { return uint32_t{r.U8At(10)}; }},
      {"offset near the top", [](LeReader& r) { return r.U32At(SIZE_MAX - 1); }},
      {"in order past the end",
       [](LeReader& r) {
         r.Skip(8);
         return uint32_t{r.U16()};
       }},
      {"seek past the end",
       [](LeReader& r) {
         r.Seek(10);
         return uint32_t{r.U8()};
       }},
      {"bytes past the end", [](LeReader& r) { return r.BytesAt(5, 5) == nullptr ? 0u : 1u; }},
  };
  for (const Case& c : cases) {
    LeReader r(kBytes, sizeof kBytes);
    EXPECT_EQ(c.read(r), 0u) << c.name;
    EXPECT_FALSE(r.Ok()) << c.name;
    EXPECT_EQ(r.U16(), 0) << c.name << ": a failed reader stays failed";
  }
  uint8_t out[4] = {1, 2, 3, 4};
  LeReader r(kBytes, sizeof kBytes);
  r.BytesAt(7, out, sizeof out);
  EXPECT_EQ(out[0] | out[1] | out[2] | out[3], 0);
  LeReader none(nullptr, 100);
  EXPECT_EQ(none.U8(), 0);
  EXPECT_FALSE(none.Ok());
  EXPECT_FALSE(LeReader(kBytes, sizeof kBytes).Has(8, 2));
  EXPECT_TRUE(LeReader(kBytes, sizeof kBytes).Has(8, 1));
}

}  // namespace
