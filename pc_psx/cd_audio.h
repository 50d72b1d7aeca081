// The console's CD-audio music, played as the platform's one streamed sound: a WAVE image read
// whole from data.bin (menu and system music) or from the edition's music archive (songs),
// positioned in CD sectors (2352 bytes of 44.1 kHz 16-bit stereo, 75 per second), with fades,
// speed ramps and the position read back as the play clock. Without a working audio device
// the position is simulated from the frame timer so that play still runs.
#pragma once

#include <cstdint>

class StreamSound;

enum class MusicState : int32_t {
  Idle = 0,
  ReadDataBin = 1,
  CreateFromDataBin = 2,
  ReadArchive = 3,
  CreateFromArchive = 4,
  Unused = 5,  // never entered
  Playing = 6,
  Stopping = 7,
};

struct MusicStreamState {
  int32_t entry = 0;        // archive entry of the requested music
  int32_t currentId = -99;  // track or song entry last requested; -99: none
  MusicState state = MusicState::Idle;
  uint32_t startOffset = 0;        // start position in bytes (start sectors x 2352)
  uint32_t simulatedPosition = 0;  // clock without audio, ten-thousandths of a sector
  int32_t attenuation = 0;         // hundredths of a decibel, -3000..0
  uint8_t fadeActive = 0;
  int32_t fadeDirection = 0;  // 0 none, 1 in, 2 out
  int32_t fadeFrames = 0;
  int32_t fadeStep = 0;
  int32_t fadeCounter = 0;
  uint8_t rampActive = 0;
  int32_t rampDirection = 0;  // 1 faster, 2 slower
  int32_t speed = 0;          // 4096 = normal
  int32_t rate = 0;           // Hz of the stream's sound buffer
  int32_t targetSpeed = 0;
  int32_t targetRate = 0;
  int32_t rateStep = 0;
  int32_t rampFrames = 0;
  int32_t rampCounter = 0;
  uint8_t voiceRequest = 0;  // a voice clip waits to be loaded and played
  int32_t voiceClip = 0;
  StreamSound* stream = nullptr;
  uint8_t* readBuffer = nullptr;  // the image being read; freed once the stream has its copy
  int32_t effectFilter = 272;     // mute filter of the sound effects: 272 none, 273, 274
  uint32_t readSize = 0;          // bytes of the read buffer
  uint32_t simulatedFrame = 0;    // frame-timer count of the last simulated advance
  uint8_t simulatedStarted = 0;   // the simulated clock has advanced at least once
};

extern MusicStreamState musicStreamState;

// Back to the state before the first request (-99, filter 272); frees the read buffer.
void ResetMusicStreamState();

constexpr uint32_t kCdSectorBytes = 2352;

int CdAudioPlayTrack(int track, uint32_t startSectors);
int CdAudioPlay(int entry, uint32_t startSectors);
int CdAudioPlayFadeIn(int entry, uint32_t startSectors, int frames);
int CdAudioFadeOut(int frames);
int CdAudioSetSpeed(int frames, int speed);
int CdAudioGetPosition();
int CdAudioReadPosition();
int CdAudioIsPlaying();
int CdAudioIsRunning();
void CdAudioService();
void CdAudioResetFade();
