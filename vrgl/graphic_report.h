// How the graphics object writes its failures: a failed Direct3D call is reported with its
// result as the last error, so the log line names the code the call returned.
#pragma once

#include "platform/d3d8/d3d8.h"
#include "platform/windows.h"
#include "vrgl/report.h"

inline void ReportD3DFailure(const char* call, HRESULT hr) {
  SetLastError(static_cast<DWORD>(hr));
  vrgl_report.ReportLastError(call, 0);
}
