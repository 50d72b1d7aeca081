#include "workout/key_icons.h"

// Both icon images are drawn with their own palettes (colour table position 0), so their
// descriptors put no colours into VRAM.
const TexImageDesc KeyIconImages[2] = {
    {0, 0, 0, 0, 0, 0, 0, 430, 228, 48, kKeyIconImage},
    {},
};
const TexImageDesc ButtonIconImages[2] = {
    {0, 0, 0, 0, 0, 0, 128, 382, 128, 48, kButtonIconImage},
    {},
};
