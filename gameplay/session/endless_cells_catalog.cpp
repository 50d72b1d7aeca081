#include "gameplay/session/endless_cells.h"

// One cell serves every random value (832, 304) and one every off or none value (832, 424).
const EndlessCell EndlessValueCells[kEndlessValueRows][kEndlessMaxValues] = {
    {{832, 256}, {832, 280}, {832, 328}},
    {{832, 400}, {909, 304}, {909, 280}, {832, 304}},
    {{832, 424}, {909, 376}, {909, 256}, {909, 400}, {909, 352}, {832, 304}},
    {{832, 424}, {832, 376}, {832, 352}, {909, 328}, {832, 304}},
    {{832, 424}, {832, 448}},
    {{832, 424}, {832, 448}},
};
