// The records the play field and play screen read, reset for a test of them: players, charts
// and session, the system data's options, the sprite layers, the upload queue, the picture
// directory and the field's own state.
#pragma once

#include "gameplay/play/play_field.h"
#include "gameplay/play/play_links.h"
#include "gameplay/play/play_screen.h"
#include "gameplay/play/player_records.h"
#include "runtime/draw/image_directory.h"
#include "runtime/draw/sprite_layers.h"
#include "runtime/draw/vram_upload_queue.h"
#include "runtime/saves/system_data.h"

namespace field_test {

inline void ResetForField() {
  ResetPlayLinks();
  ResetPlayerRecords();
  ResetSessionGlobals();
  ResetPlayModeFlags();
  ResetChartLists();
  ResetStepRowTable();
  ResetSystemData();
  ResetSpriteLayers();
  ResetVramUploadQueue();
  ResetImageDirectory();
  ResetPlayFieldState();
  ResetChosenCharts();
  ResetPlayScreen();
  FrozenFieldPosition = 0;
}

}  // namespace field_test
