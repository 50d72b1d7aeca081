// The practice modes' data: the lesson's compressed section scripts (data.bin entry 1161) and
// tempo tables (1162), and the practice data the challenge, training and the step editor read
// first (1163), whose head is the offset table of the challenge's compressed charts. Each fits
// the work area with the room its readers keep behind it.
#pragma once

#include "tools/datakit/archive_builder.h"

constexpr int kLessonScripts = 24;    // three categories of eight sections
constexpr int kChallengeCharts = 54;  // one per row of the challenge's song list

// The console's LZ format holding the bytes as literal runs, closed by the end code.
Bytes LzStoreLiterals(const Bytes& raw);

Bytes MakeLessonScript(int index);  // expanded
Bytes MakeLessonScriptArchive();
Bytes MakeLessonTempoArchive();
Bytes MakePracticeData();

void AddPracticeData(ArchiveBuilder& data);
