// Voice clips (announcer lines) for the voice-clip entries: spoken by espeak-ng when the build
// found it, else a short two-note call, as 16-bit mono PCM WAVE images either way.
#pragma once

#include <cstdint>
#include <string>

#include "tools/datakit/byte_writer.h"

// The line a clip speaks.
const char* VoiceClipLine(int clip);

// The clip's WAVE image. `speaker` is the espeak-ng program, or empty for the tone form.
Bytes MakeVoiceClip(int clip, const std::string& speaker);

// The espeak-ng the build found, or empty.
std::string BuildSpeaker();
