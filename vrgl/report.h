// The diagnostic log. Platform failures, console-library calls with no meaning here and a few
// game messages are written as plain lines to "report.txt", a console and the debugger
// output, as the sink flags select. It starts switched off and the program entry keeps it
// so, so a normal run writes nothing.
#pragma once

#include <cstdint>
#include <cstdio>

class VRGL_report {
 public:
  static constexpr int32_t kOff = 0x1;
  static constexpr int32_t kFile = 0x2;
  static constexpr int32_t kConsole = 0x4;
  static constexpr int32_t kDebugger = 0x10;
  static constexpr int32_t kAppend = 0x20;
  static constexpr long kFileLimit = 65536;
  static constexpr const char* kFileName = "report.txt";

  VRGL_report() = default;
  ~VRGL_report() { Close(); }

  void SetMode(int32_t flags);
  void Write(const char* text, bool withTimeStamp);
  VRGL_report& Append(const char* text);
  VRGL_report& AppendInt(int number);
  void ReportLastError(const char* text, int language);
  void Close();
  // Back to the state of a new run: off, first write pending (tests).
  void Reset();

  bool Enabled() const { return enabled != 0; }
  const char* Text() const { return text; }

 private:
  char text[200] = {};
  FILE* file = nullptr;
  int32_t sinkFlags = kOff;
  uint8_t append = 0;
  uint8_t firstWrite = 1;
  uint8_t enabled = 0;
};

extern VRGL_report vrgl_report;

// The explanation of an error code for the "Last error" line; language 0 is English, any
// other value Japanese (Shift-JIS).
const char* ErrorCodeName(uint32_t code, int language);
