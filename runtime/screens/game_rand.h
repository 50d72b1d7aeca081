// The game's own random numbers: a linear congruential generator, seed x 0x41C6275F + 0x316D
// (mod 2^32), giving bits 16..30 of the new seed, so 0..32767. The seed lives in the flow
// utilities' state (flowUtilState.randSeed, 0xA59C after their reset); every draw by any screen
// moves the one sequence on, so the order of the draws is part of the game's behaviour.
#pragma once

int Rand();
