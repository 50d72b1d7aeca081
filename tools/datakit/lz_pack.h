// The console's LZ format, packing side: groups of eight items behind a flag byte (bit clear a
// literal byte, bit set a token); a token below 0x80 copies 3..34 bytes from 1..1023 back, 0xFF
// ends the data. The game unpacks it with disk_decode.
#pragma once

#include "tools/datakit/byte_writer.h"

Bytes LzPack(const Bytes& in);
