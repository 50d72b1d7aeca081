// The records the background player touches, back to their start for a test or a fuzz input:
// the sprite layers, the player, the session, the system data (BG EFFECTS on), the image
// directory and the game state, with the play scene current.
#pragma once

#include "gameplay/play/player_records.h"
#include "gameplay/stage/bg_anim.h"
#include "runtime/draw/image_directory.h"
#include "runtime/draw/sprite_layers.h"
#include "runtime/entry/game_state.h"
#include "runtime/saves/system_data.h"

namespace bg_test {

inline void ResetForBackground() {
  ResetSpriteLayers();
  ResetBgAnim();
  ResetSessionGlobals();
  ResetSystemData();
  ResetImageDirectory();
  ResetGameStateRecords();
  sessionGlobals.scene = kScenePlay;
}

}  // namespace bg_test
