/*
 * Checks the key name table at both ends, at named codes and in its gaps, and that no entry is
 * null.
 */
#include "workout/key_names.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(KeyNames, NamesAndTheNonstandardRest) {
  BuildKeyNameTable();
  struct Case {
    int code;
    const char* name;
  };
  const Case cases[] = {{0, "NONSTANDARD"},   {1, "ESC"},           {11, "0"},
                        {57, "SP BAR"},       {59, "F1"},           {68, "F10"},
                        {84, "NONSTANDARD"},  {87, "F11"},          {156, "NP ETR"},
                        {157, "R. CTL"},      {209, "PG DOWN"},     {220, "R.WIN"},
                        {221, "NONSTANDARD"}, {255, "NONSTANDARD"}, {256, "-"}};
  // The std::string makes this a comparison of text, not of pointers; the streamed code tells
  // which row failed.
  for (const Case& c : cases) EXPECT_EQ(std::string(KeyNameTable[c.code]), c.name) << c.code;
  for (const char* name : KeyNameTable) EXPECT_NE(name, nullptr);
}

}  // namespace
