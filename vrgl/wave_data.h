// WAVE file images held in memory: the parse into a WaveData record (format, data chunk, sample
// count), and the conversion of an IMA ADPCM image to 16-bit PCM through the compression
// manager, block by block into a small block buffer and from there in chunks of a fixed size.
// Single sounds use only the parse; the music stream converts its image chunk by chunk.
#pragma once

#include <cstdint>

#include "platform/acm/acm.h"
#include "platform/wave_format.h"

struct WaveData {
  uint32_t imageSize;               // RIFF size + 8, bounded by the image handed in
  IMAADPCMWAVEFORMAT sourceFormat;  // the first 20 bytes of the "fmt " body
  uint32_t factCount;               // from "fact", 0 without it
  uint32_t dataSize;                // the "data" chunk's size
  const uint8_t* data;              // the "data" body inside the image
  WAVEFORMATEX pcmFormat;           // what the converter produces
  uint16_t pcmFormatReserve;        // the record keeps 20 bytes for the PCM format
  uint32_t convertedSize;           // PCM bytes the whole data converts to
  uint32_t sourcePosition;          // data bytes already converted or skipped
  uint32_t blockPcmSize;            // PCM bytes of one block: 4 x block align - 14 x channels
  uint32_t blockReadPosition;       // block-buffer bytes handed out; 0 when used up
  uint8_t* blockBuffer;             // blockPcmSize bytes
  uint32_t chunkSize;               // bytes per converted chunk
  uint32_t chunkWritePosition;      // bytes of the current chunk already filled
  HACMSTREAM converter;
  ACMSTREAMHEADER conversionHeader;  // source: one block of the data; destination: the block buffer
};

// Parses a WAVE image of imageBytes bytes into record. The record points into the image, which
// stays the caller's. False for anything but RIFF/WAVE with format tag 1 or 17, and for an image
// whose chunks, data or format do not fit inside it.
bool ParseWave(const void* image, uint32_t imageBytes, WaveData* record);

// Opens the IMA ADPCM to PCM converter of a parsed record, for chunks of chunkSize bytes.
bool OpenWaveConverter(uint32_t chunkSize, WaveData* record);

// Fills chunkSize bytes of PCM at destination.
void ConvertWaveChunk(uint8_t* destination, WaveData* record);

// Advances by one chunk without producing it.
void SkipWaveChunk(WaveData* record);

// Closes the converter and clears the record; a cleared record is left as it is.
void CloseWaveConverter(WaveData* record);
