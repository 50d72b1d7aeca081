// A small IMA ADPCM encoder and WAVE image writer. The data kit makes the game's music streams
// with it; tests use it to make images for the decoder. The block layout is the one
// ima_adpcm.h decodes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// Block size the kit uses: 2041 frames per block, about 46 ms at 44.1 kHz.
constexpr uint32_t kImaDefaultBlockAlign = 2048;

// Encodes interleaved 16-bit frames into whole blocks of blockAlign bytes; the last block is
// cut after the 4-byte groups it needs (its unused codes encode silence). Returns no bytes
// when the block size is not a valid layout for the channels (IsImaBlockLayout).
std::vector<uint8_t> EncodeImaAdpcm(const int16_t* pcm, size_t frames, uint32_t channels,
                                    uint32_t blockAlign);

// A whole RIFF WAVE image: "fmt " (format tag 17 with the samples per block), "fact" (the
// frame count) and "data" holding EncodeImaAdpcm's blocks. Empty when the layout is invalid.
std::vector<uint8_t> MakeImaAdpcmWave(const int16_t* pcm, size_t frames, uint32_t channels,
                                      uint32_t sampleRate,
                                      uint32_t blockAlign = kImaDefaultBlockAlign);

// A whole RIFF WAVE image of plain PCM (format tag 1) holding `bytes` bytes of samples of
// 8 or 16 bits. Empty for other sample sizes or channel counts.
std::vector<uint8_t> MakePcmWave(const void* samples, size_t bytes, uint32_t channels,
                                 uint32_t sampleRate, uint32_t bitsPerSample);
