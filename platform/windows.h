// The Win32, winmm and C-runtime subset the game calls.
#pragma once

#include "platform/c_runtime.h"
#include "platform/win_file.h"
#include "platform/win_sync.h"
#include "platform/win_time.h"
#include "platform/win_types.h"
#include "platform/win_window.h"
