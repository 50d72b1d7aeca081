/*
 * Holds the card message texts by message number and counts a row's lines, which LayoutCardMessage
 * passes on with the row to be broken to the screen width.
 */
#include "runtime/saves/card_layer.h"

// A row's position is its message number, so inserting or reordering rows changes what callers
// show: 33 must stay "Failed saving system data. Continue save?". Slots left out are null, which
// ends the row. Adjacent literals without a comma join into one line, as in row 6; layout cuts a
// line after 127 characters.
const char* const CardMessageTable[kCardMessageRows][kCardMessageLines] = {
    {},
    {"Checking...", "Do not remove memory card."},
    {"Memory card is not inserted in memory card slot 1."},
    {"Memory card was not recognized."},
    {"Memory card is removed."},
    {"Start game anyway?"},
    {"Memory card is not inserted in memory card slot 1. 1 empty block needed to save memory "
     "card data. Start game anyway?"},
    {"Memory card was not recognized. 1 empty block needed to save memory card data. Start game "
     "anyway?"},
    {"Not enough empty blocks in memory card. 1 empty block needed to save memory card data. "
     "Start game anyway?"},
    {"The game does not auto save by default.", "Do you wish to auto save?"},
    {"Load system data?"},
    {"Loaded system data."},
    {"Failed loading system data."},
    {"Memory card not formatted."},
    {"No system data."},
    {"Loading. . .", "Do not restart computer."},
    {"System data not correct."},
    {"Load again?"},
    {"There is no system data.Do you wish to create system data?"},
    {"There is no system data.", "Do you wish to create system data?"},
    {"Save system data?"},
    {"Saved system data."},
    {"Failed saving system data."},
    {"Memory card not formatted. Format memory card?"},
    {"Not enough empty blocks. 1 empty block needed to save memory card data."},
    {"Overwrite?", "Yes/No"},
    {"Formatting. . .  Do not remove memory card."},
    {"Failed formatting."},
    {"Saving. . .", "Do not restart computer."},
    {"File will not be saved. OK?", "Yes/No"},
    {"Try saving again?"},
    {"Memory card is not inserted in memory card slot 1. Continue save?"},
    {"Not enough empty blocks. Continue save?"},
    {"Failed saving system data. Continue save?"},
    {"Failed formatting. Continue save?"},
    {"Checking usable edit data.", "Do not restart computer."},
    {"There is no usable edit data."},
};

// A row outside the table counts as empty, so the table is not read for it.
int CardMessageLineCount(int row) {
  if (row < 0 || row >= kCardMessageRows) return 0;
  // The bound is tested before the slot, since a full row has no null to stop at.
  int n = 0;
  while (n < kCardMessageLines && CardMessageTable[row][n] != nullptr) ++n;
  // Row 1 gives 2, row 0 gives 0.
  return n;
}
