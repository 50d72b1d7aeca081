/*
 * Turns a key code into the text shown for it by plain indexing. A sparse list pairs codes with
 * names, and BuildKeyNameTable spreads it over the whole array. A static initialiser runs the fill
 * during start-up, and running it again only rewrites the same pointers.
 */
#include "workout/key_names.h"

// Null until BuildKeyNameTable has run, so a static initialiser in another source file must not
// rely on the names.
const char* KeyNameTable[kKeyNameCount];

namespace {

struct KeyName {
  int code;
  const char* name;
};

// Rows are placed by their code, so their order is free. A code must lie in 0 to 256, because the
// fill does not check it.
constexpr KeyName kNamedKeys[] = {
    {1, "ESC"},       {2, "1"},         {3, "2"},       {4, "3"},          {5, "4"},
    {6, "5"},         {7, "6"},         {8, "7"},       {9, "8"},          {10, "9"},
    {11, "0"},        {12, "MINUS"},    {13, "EQUALS"}, {14, "BACK"},      {15, "TAB"},
    {16, "Q"},        {17, "W"},        {18, "E"},      {19, "R"},         {20, "T"},
    {21, "Y"},        {22, "U"},        {23, "I"},      {24, "O"},         {25, "P"},
    {26, "LBRACKET"}, {27, "RBRACKET"}, {28, "ENTER"},  {29, "L.CTL"},     {30, "A"},
    {31, "S"},        {32, "D"},        {33, "F"},      {34, "G"},         {35, "H"},
    {36, "J"},        {37, "K"},        {38, "L"},      {39, "SEMICOLON"}, {40, "QUOTE"},
    {41, "GRAVE"},    {42, "L.SHFT"},   {43, "BSLASH"}, {44, "Z"},         {45, "X"},
    {46, "C"},        {47, "V"},        {48, "B"},      {49, "N"},         {50, "M"},
    {51, "COMMA"},    {52, "PERIOD"},   {53, "SLASH"},  {54, "R.SHFT"},    {55, "NP *"},
    {56, "L.ALT"},    {57, "SP BAR"},   {58, "CAPLK"},  {59, "F1"},        {60, "F2"},
    {61, "F3"},       {62, "F4"},       {63, "F5"},     {64, "F6"},        {65, "F7"},
    {66, "F8"},       {67, "F9"},       {68, "F10"},    {69, "NUMLK"},     {70, "SCRLK"},
    {71, "NP 7"},     {72, "NP 8"},     {73, "NP 9"},   {74, "NP -"},      {75, "NP 4"},
    {76, "NP 5"},     {77, "NP 6"},     {78, "NP +"},   {79, "NP 1"},      {80, "NP 2"},
    {81, "NP 3"},     {82, "NP 0"},     {83, "NP ."},   {87, "F11"},       {88, "F12"},
    {100, "F13"},     {101, "F14"},     {102, "F15"},   {156, "NP ETR"},   {157, "R. CTL"},
    {181, "NP /"},    {184, "R. ALT"},  {197, "PAUSE"}, {199, "HOME"},     {200, "UP"},
    {201, "PG UP"},   {203, "LEFT"},    {205, "RIGHT"}, {207, "END"},      {208, "DOWN"},
    {209, "PG DOWN"}, {210, "INS"},     {211, "DEL"},   {219, "L.WIN"},    {220, "R.WIN"},
    {256, "-"},
};

}  // namespace

void BuildKeyNameTable() {
  // The default goes in first, so gaps in the list keep it: 84 has no row, while 57 is overwritten
  // with SP BAR.
  for (const char*& name : KeyNameTable) name = "NONSTANDARD";
  for (const KeyName& k : kNamedKeys) KeyNameTable[k.code] = k.name;
}

namespace {
// The table is ready before the program entry runs, as the configuration screens expect.
const bool keyNamesBuilt = (BuildKeyNameTable(), true);
}  // namespace
