// Services the stage load calls in modules that are not in the build yet: the edit catalogue.
// Each stand-in keeps the name and arguments of the real call and does the least that lets the
// stage load run; each goes when its module lands.
#pragma once

// Loads the joined players' chosen user charts; 1 in every case.
int LoadStageCharts();
