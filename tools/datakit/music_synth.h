// The demo music: drums on every beat of the plan's tempo map (a count-in over the four lead-in
// beats), a bass line and a simple melody on the eighth-note grid, rendered to 44.1 kHz 16-bit
// stereo. Sound effects and voice stand-ins are short synthesized sounds of their own.
#pragma once

#include <cstdint>
#include <vector>

#include "tools/datakit/song_plan.h"

using Pcm = std::vector<int16_t>;  // interleaved stereo frames unless said otherwise

// The song's whole music, from tick 0 to MusicLengthTicks.
Pcm SynthesizeSong(const SongPlan& plan);

// A preview clip cut from the song's music: `seconds` from a bar line about a third in, faded
// in and out.
Pcm MakePreviewClip(const SongPlan& plan, const Pcm& song, int seconds);

// The first `seconds` of a plan's music with a fade at the end (menu and system music).
Pcm MakeMusicLoop(const SongPlan& plan, int seconds);

// Pads stereo frames with silence to a whole number of blocks of `framesPerBlock`.
void PadToWholeBlocks(Pcm& stereo, uint32_t framesPerBlock);

// Kinds of short mono sounds for effects and voice stand-ins.
enum class EffectSound : uint8_t { Click, Clap, Swish, Chime, Tick, Tone };

// A short mono 16-bit sound at `rate` Hz; `variant` shifts its pitch so sounds of a kind differ.
std::vector<int16_t> SynthesizeEffect(EffectSound kind, int variant, int32_t rate);
