// The game's sounds and font pictures by name. Sounds are asked for by number (effects below
// 1280, voice clips from 1280, see pc_psx/sound_effects.h); the sprite fonts are placed by their
// image-directory index. The game and the data kit both take the numbers from here.
#pragma once

// Sound effects, named by what the game plays them for.
constexpr int kSoundGo = 769;             // the stage starts: the steps begin
constexpr int kSoundCheer = 770;          // crowd, life above 900
constexpr int kSoundLeadIn = 771;         // a stage's music starts
constexpr int kSoundApplause = 772;       // crowd, life above 750 or a combo above 12
constexpr int kSoundBoo = 773;            // crowd, life below 100
constexpr int kSoundMurmur = 774;         // crowd, life below 200
constexpr int kSoundSwitch = 776;         // a setting switched
constexpr int kSoundCursor = 777;         // a list or grid cursor moved
constexpr int kSoundDecide = 780;         // a choice confirmed
constexpr int kSoundStart = 781;          // Start on the title; a goal reached
constexpr int kSoundSlideIn = 782;        // a row or panel slides in
constexpr int kSoundGameOver = 783;       // the game-over shutter
constexpr int kSoundTick = 785;           // a roll or a spin, once a step
constexpr int kSoundCountdown = 786;      // the select timer's last seconds
constexpr int kSoundWhoosh = 787;         // a screen or the wheel starts to move
constexpr int kSoundShutter = 788;        // the shutter bars close or open
constexpr int kSoundScroll = 789;         // a list scrolls or the wheel turns
constexpr int kSoundPanel = 790;          // a results panel or banner appears
constexpr int kSoundFailed = 791;         // the failed stamps
constexpr int kSoundCancel = 792;         // No, cancel or back
constexpr int kSoundChange = 793;         // a value changed
constexpr int kSoundMenuMove = 794;       // a menu cursor or the Yes/No answer moved
constexpr int kSoundLeave = 795;          // a menu left
constexpr int kSoundOpen = 796;           // a menu page opened
constexpr int kSoundTake = 797;           // a PC-menu item taken
constexpr int kSoundIdleWarning = 1025;   // the main menu waits too long
constexpr int kSoundClosing = 1026;       // the session's closing screen
constexpr int kSoundSessionStart = 1031;  // a game session begins
constexpr int kSoundReady = 1033;         // "ready" before the steps
constexpr int kSoundMusicSelect = 1034;   // the music select opens
constexpr int kSoundStageIntro = 1039;    // the stage number is shown
constexpr int kSoundComboBreak = 1040;    // a long combo broken

// Numbers the sound layer takes as commands, not effects: the sound output modes and the stop
// asked for before a music change. They play nothing on this platform.
constexpr int kSoundControlOutputOff = 257;
constexpr int kSoundControlOutputOn = 258;
constexpr int kSoundControlStop = 264;

// Voice clips by sound number.
constexpr int kVoiceHundredCombo = 1297;  // each hundredth step of a combo

// The sprite fonts, by image-directory index (the directory's own names).
constexpr int kFontAA0808 = 227;
constexpr int kFontAC0812 = 229;
constexpr int kFontAC1112 = 230;
constexpr int kFontNM1216 = 232;
constexpr int kFontNM1220 = 233;
constexpr int kFontNM1821 = 234;
constexpr int kFontSC1216 = 235;  // the rolling digits
constexpr int kFontACXX12 = 236;
constexpr int kFontACXX16 = 237;
constexpr int kFontACXX20 = 238;
constexpr int kFontNMXX32 = 239;
constexpr int kFontREXX16 = 240;
constexpr int kFontSmallDigits = 9999;  // no directory entry of its own
