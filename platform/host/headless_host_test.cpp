/*
 * Drives the headless host through its public calls and checks what it kept: key and joystick
 * state, queued events, pictures, checksums, PNG and WAV files. A frame starts with OnIdle, which
 * applies that frame's script lines, so tests call it before reading input. The first OnIdle
 * applies frame 0 and leaves FrameNumber at 1. Sound needs no frames: SleepMs moves the virtual
 * clock, which pulls samples through the audio callback. Files go to a temporary folder, and a
 * checksum file is read only after its host is destroyed.
 */
#include "platform/host/headless_host.h"

#include <gtest/gtest.h>
#include <png.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <vector>

#include "platform/dinput8/dik_codes.h"
#include "tests/support/temp_dir.h"

namespace {

using host::HeadlessConfig;
using host::HeadlessHost;

// GetKeyboard fills the whole 256-entry table, so `dik` must lie in 0..255.
bool KeyDown(HeadlessHost& h, int dik) {
  uint8_t keys[256];
  h.GetKeyboard(keys);
  return keys[dik] != 0;
}

TEST(HeadlessScript, KeysFollowTheirFrames) {
  HeadlessHost h;
  std::string error;
  // The line for frame 1 comes after the one for frame 4, so this passes only if lines take effect
  // by frame number, not by their order in the text. It also covers lower-case names, the DIK_
  // prefix, hex codes and trailing comments.
  ASSERT_TRUE(
      h.LoadScript("# warm up\n"
                   "2 down RETURN\n"
                   "4 up return\n"
                   "1 tap DIK_LEFT\n"
                   "3 down 0xC8   # up arrow by number\n",
                   &error))
      << error;
  std::vector<std::vector<bool>> seen;
  for (int frame = 0; frame < 6; ++frame) {
    h.OnIdle();
    seen.push_back({KeyDown(h, DIK_RETURN), KeyDown(h, DIK_LEFT), KeyDown(h, DIK_UP)});
  }
  // One row per OnIdle, as RETURN, LEFT, UP. The tap at frame 1 holds LEFT through frame 2 and
  // releases it at 1 + 2 = 3; RETURN is down in frames 2 and 3, because its release at 4 already
  // counts in frame 4.
  std::vector<std::vector<bool>> expected = {{false, false, false}, {false, true, false},
                                             {true, true, false},   {true, false, true},
                                             {false, false, true},  {false, false, true}};
  EXPECT_EQ(seen, expected);
}

TEST(HeadlessScript, MalformedLinesNameTheirLine) {
  struct Case {
    const char* text;
    // A fragment is the part of the message that must be present; the rest may change freely. The
    // second row shows that an empty line still counts towards the line number. The joystick and
    // mouse numbers lie past the limits in host.h: 4 joysticks, 128 buttons, 8 axes, 8 mouse
    // buttons.
    const char* fragment;
  } cases[] = {{"x down RETURN\n", "line 1"},      {"1 down\n", "unknown key"},
               {"\n1 down NOSUCHKEY\n", "line 2"}, {"1 jump\n", "unknown action"},
               {"1 joy 9 button 1 down\n", "joy"}, {"1 joy 0 button 200 down\n", "joy"},
               {"1 joy 0 axis 9 5\n", "joy"},      {"1 mouse button 9 down\n", "mouse"},
               {"1 dump now\n", "no arguments"},   {"-1 close\n", "frame number"}};
  for (const Case& c : cases) {
    HeadlessHost h;
    std::string error;
    EXPECT_FALSE(h.LoadScript(c.text, &error)) << c.text;
    EXPECT_NE(error.find(c.fragment), std::string::npos) << c.text << " -> " << error;
  }
}

TEST(HeadlessScript, JoysticksMouseAndClose) {
  HeadlessConfig config;
  config.joysticks = 2;
  HeadlessHost h(config);
  // The axis value -40000 is below the raw range and is accepted, then held at -32768. A null
  // error pointer is allowed when the caller does not want the message.
  ASSERT_TRUE(
      h.LoadScript("0 joy 1 button 3 down\n0 joy 1 axis 0 -40000\n0 joy 1 pov 9000\n"
                   "0 mouse move 5 -2\n0 mouse button 1 down\n1 close\n",
                   nullptr));
  h.OnIdle();
  host::JoystickState js;
  ASSERT_TRUE(h.ReadJoystick(1, js));
  EXPECT_EQ(js.buttons[3], 0x80);
  EXPECT_EQ(js.axes[0], -32768);
  EXPECT_EQ(js.pov, 9000);
  // With two joysticks configured the valid indexes are 0 and 1, so 2 is refused.
  EXPECT_FALSE(h.ReadJoystick(2, js));
  host::MouseState m;
  h.ReadMouse(m);
  EXPECT_EQ(m.dx, 5);
  EXPECT_EQ(m.dy, -2);
  EXPECT_EQ(m.buttons[1], 0x80);
  h.ReadMouse(m);
  EXPECT_EQ(m.dx, 0);  // movement is reported once
  host::Event e;
  // Empties the queue of whatever frame 0 produced, so the next event polled can only come from
  // frame 1.
  while (h.PollEvent(e)) {
  }
  h.OnIdle();
  ASSERT_TRUE(h.PollEvent(e));
  EXPECT_EQ(e.type, host::EventType::CloseRequested);
}

TEST(HeadlessHostFrames, FrameLimitAsksToCloseOnce) {
  HeadlessConfig config;
  config.frameLimit = 3;
  HeadlessHost h(config);
  host::Event e;
  int closes = 0;
  // Runs three passes beyond the limit: the frame number must stay at 3 and the close request must
  // not be repeated.
  for (int i = 0; i < 6; ++i) {
    h.OnIdle();
    while (h.PollEvent(e)) closes += e.type == host::EventType::CloseRequested ? 1 : 0;
  }
  EXPECT_EQ(h.FrameNumber(), 3u);
  EXPECT_EQ(closes, 1);
}

TEST(HeadlessHostFrames, PresentedFramesAreKeptAndWrittenAsPng) {
  testsupport::TempDir dir;
  HeadlessConfig config;
  config.dumpFolder = dir.path();
  HeadlessHost h(config);
  ASSERT_TRUE(h.LoadScript("0 dump\n", nullptr));
  h.OnIdle();
  // The buffer is wider than the picture: rows are 4 pixels apart but only 3 are shown, and the
  // third row is spare.
  std::vector<uint32_t> pixels(4 * 3, 0x00336699);
  pixels[0] = 0x00FF0000;
  pixels[5] = 0xFF00FF00;  // row 1, column 1 with a pitch of 4; the top byte is not kept
  h.PresentFrame(pixels.data(), 3, 2, 4);
  EXPECT_EQ(h.PresentCount(), 1u);
  // The kept picture is packed without padding, 3 * 2 = 6 pixels, so row 1, column 1 moves from
  // index 5 in the source to 1 * 3 + 1 = 4.
  ASSERT_EQ(h.LastFrame().size(), 6u);
  EXPECT_EQ(h.LastFrame()[4], 0x0000FF00u);

  png_image image;
  std::memset(&image, 0, sizeof(image));
  image.version = PNG_IMAGE_VERSION;
  std::string file = dir.Join("frame_000001.png");
  ASSERT_TRUE(png_image_begin_read_from_file(&image, file.c_str())) << file;
  // The format is set after the header is read, since that call fills in the image fields, and
  // before PNG_IMAGE_SIZE, which depends on it for the three bytes per pixel.
  image.format = PNG_FORMAT_RGB;
  std::vector<uint8_t> rgb(PNG_IMAGE_SIZE(image));
  ASSERT_TRUE(png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr));
  EXPECT_EQ(image.width, 3u);
  EXPECT_EQ(image.height, 2u);
  EXPECT_EQ(rgb[0], 0xFF);
  // Byte 4 * 3 + 1 is the green of pixel 4, the one set above; byte 3 * 3 + 2 is the blue of pixel
  // 3, still the fill colour 0x336699.
  EXPECT_EQ(rgb[4 * 3 + 1], 0xFF);
  EXPECT_EQ(rgb[3 * 3 + 2], 0x99);
}

// The hook sees each frame before the script's keys for it, and what it sets holds in that
// frame; the checksum file has one line per presented frame, and pictures that differ in one
// pixel or in their pitch padding only get different or equal sums as they should.
TEST(HeadlessHostFrames, FrameHookRunsFirstAndChecksumsFollowThePictures) {
  testsupport::TempDir dir;
  HeadlessConfig config;
  config.checksumPath = dir.Join("sums.txt");
  std::vector<std::string> seen;
  {
    // The inner scope ends the host's life before the file is read, because the checksums are
    // written at shutdown.
    HeadlessHost h(config);
    ASSERT_TRUE(h.LoadScript("1 down RETURN\n", nullptr));
    h.SetFrameHook([&](uint32_t frame) {
      seen.push_back(std::to_string(frame) + (KeyDown(h, DIK_RETURN) ? "R" : "-"));
      if (frame == 2) h.SetKey(DIK_SPACE, true);
    });
    std::vector<uint32_t> a(4 * 2, 7), b = a;
    b[7] = 8;  // padding column of row 1: not part of the picture
    for (int frame = 0; frame < 3; ++frame) {
      h.OnIdle();
      if (frame == 2) {
        EXPECT_TRUE(KeyDown(h, DIK_SPACE));
      }
      h.PresentFrame(frame == 1 ? b.data() : a.data(), 3, 2, 4);
    }
    ASSERT_EQ(h.FrameChecksums().size(), 3u);
    EXPECT_EQ(h.FrameChecksums()[0].second, h.FrameChecksums()[1].second);
    a[0] = 6;
    // A second picture in the same frame gets its own entry, which makes four lines in the file
    // for three frames.
    h.PresentFrame(a.data(), 3, 2, 4);
    EXPECT_NE(h.FrameChecksums()[3].second, h.FrameChecksums()[0].second);
  }
  // RETURN goes down in frame 1, but the hook runs before the script there, so it first sees the
  // key in frame 2.
  EXPECT_EQ(seen, (std::vector<std::string>{"0-", "1-", "2R"}));
  const std::string sums = dir.Read("sums.txt");
  EXPECT_EQ(std::count(sums.begin(), sums.end(), '\n'), 4) << sums;
  EXPECT_EQ(sums.substr(0, 2), "1 ") << sums;  // frame numbers count from the first OnIdle
}

// A picture filled in the host's own place is kept, counted, summed and dumped as one handed
// over whole.
TEST(HeadlessHostFrames, PicturesFilledInPlaceAreKeptAsPresentedOnes) {
  testsupport::TempDir dir;
  HeadlessConfig config;
  config.checksumPath = dir.Join("sums.txt");
  config.dumpFolder = dir.path();
  // Every second presented picture is dumped, so the one filled in place is written without a
  // script line.
  config.dumpEvery = 2;
  HeadlessHost h(config);
  std::vector<uint32_t> picture = {0x00112233, 0x00445566, 0x00778899,
                                   0x00AABBCC, 0x00DDEEFF, 0x00010203};
  h.OnIdle();
  h.PresentFrame(picture.data(), 3, 2, 3);
  h.OnIdle();
  int pitch = 0;
  uint32_t* target = h.FrameTarget(3, 2, pitch);
  ASSERT_NE(target, nullptr);
  ASSERT_GE(pitch, 3);
  // Copied row by row because the host may choose a pitch wider than the picture.
  for (int y = 0; y < 2; ++y) std::copy_n(&picture[y * 3], 3, target + y * pitch);
  h.PresentTarget();
  EXPECT_EQ(h.PresentCount(), 2u);
  EXPECT_EQ(h.LastFrame(), picture);
  ASSERT_EQ(h.FrameChecksums().size(), 2u);
  EXPECT_EQ(h.FrameChecksums()[1].second, h.FrameChecksums()[0].second);
  EXPECT_TRUE(std::filesystem::exists(dir.Join("frame_000002.png")));
  // Shown once: a second call without a new picture shows nothing.
  h.PresentTarget();
  EXPECT_EQ(h.PresentCount(), 2u);
  EXPECT_EQ(h.FrameChecksums().size(), 2u);
  int unused = 0;
  EXPECT_EQ(h.FrameTarget(0, 2, unused), nullptr);
}

// Writes a running count to the left channel and silence to the right, so a sample's value tells
// its position and the counter tells how many frames were pulled.
void Ramp(void* user, int16_t* out, int frames) {
  auto* next = static_cast<int16_t*>(user);
  for (int i = 0; i < frames; ++i) {
    out[i * 2] = (*next)++;
    out[i * 2 + 1] = 0;
  }
}

TEST(HeadlessHostSound, MixesOnTheVirtualClockAndWritesWav) {
  testsupport::TempDir dir;
  HeadlessHost h;
  int16_t next = 0;
  ASSERT_TRUE(h.OpenAudio(44100, Ramp, &next));
  // One second is 44100 frames, and 44100 / 512 leaves 86 whole blocks, or 44032 frames; the last
  // 68 do not fill a block and are not mixed yet.
  h.SleepMs(1000);
  // Whole 512-frame blocks of the first second: 86 blocks.
  EXPECT_EQ(h.Sound().size(), 86u * 512u * 2u);
  EXPECT_EQ(h.Sound()[2 * 100], 100);
  ASSERT_TRUE(h.WriteSoundWav(dir.Join("out.wav")));
  std::string wav = dir.Read("out.wav");
  // A 44-byte header, then 4 bytes per stereo frame.
  ASSERT_EQ(wav.size(), 44u + 86u * 512u * 4u);
  EXPECT_EQ(wav.substr(0, 4), "RIFF");
  EXPECT_EQ(wav.substr(8, 8), "WAVEfmt ");

  HeadlessConfig quiet;
  quiet.audio = false;
  HeadlessHost silent(quiet);
  EXPECT_FALSE(silent.OpenAudio(44100, Ramp, &next));

  // Not keeping the sound still pulls it from the mixer on the clock.
  HeadlessConfig unkept;
  unkept.keepSound = false;
  HeadlessHost mixer(unkept);
  next = 0;
  ASSERT_TRUE(mixer.OpenAudio(44100, Ramp, &next));
  mixer.SleepMs(1000);
  // The count 44032 does not fit in 16 bits and wraps to -21504, so the expected value is cast the
  // same way.
  EXPECT_EQ(next, static_cast<int16_t>(86 * 512));
  EXPECT_TRUE(mixer.Sound().empty());
}

TEST(DikNames, ScriptNamesAndNumbers) {
  EXPECT_EQ(host::DikFromName("RETURN"), DIK_RETURN);
  EXPECT_EQ(host::DikFromName("dik_space"), DIK_SPACE);
  // A key name wins over a number: "1" is the digit key, while "28", which names no key, is read
  // as a code. Codes end at 255.
  EXPECT_EQ(host::DikFromName("1"), DIK_1);
  EXPECT_EQ(host::DikFromName("28"), 28);
  EXPECT_EQ(host::DikFromName("0x1C"), 0x1C);
  EXPECT_EQ(host::DikFromName("256"), -1);
  EXPECT_EQ(host::DikFromName("bogus"), -1);
  EXPECT_EQ(host::DikFromName(""), -1);
}

}  // namespace
