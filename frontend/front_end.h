// The front end's screens as a whole.
#pragma once

// Every front-end screen's module state back to program start.
void ResetFrontEndScreens();
