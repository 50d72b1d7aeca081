// One line on standard error for each failure the player must hear of beyond what the game's
// own boxes and messages show: a file refused or set aside, a save that could not be written,
// a start-up that could not go on. Each line names the file or the reason; the report log is
// separate and stays as it is.
#pragma once

#include <cstdio>

// "pendaro: <text>".
void PrintFailure(const char* format, ...) __attribute__((format(printf, 1, 2)));
// "pendaro: <path>: <text>", the path with "/" for every "\".
void PrintFileFailure(const char* path, const char* format, ...)
    __attribute__((format(printf, 2, 3)));

// Where the lines go: standard error, or `stream` while it is not null (tests read the lines,
// fuzz targets keep them out of their logs).
void SetFailureStream(std::FILE* stream);
