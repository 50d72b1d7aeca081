/*
 * Drives the global log through its public calls and checks what reaches report.txt, standard
 * output and the text buffer. The fixture resets the log around each test, so every test starts
 * switched off with its first write pending and then picks its sinks with SetMode. The cases cover
 * the off switch, the tab before each write, time stamps and error lines, truncation against
 * appending, the 199-byte cut and the size limit.
 */
#include "vrgl/report.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "platform/windows.h"
#include "tests/support/headless_fixture.h"
#include "tests/support/temp_dir.h"

namespace {

// The log is one global object, so its mode and first-write flag would leak from one test into the
// next without the Reset on both sides.
class ReportLog : public testsupport::HeadlessTest {
 protected:
  void SetUp() override {
    HeadlessTest::SetUp();
    vrgl_report.Reset();
  }
  void TearDown() override {
    vrgl_report.Reset();
    HeadlessTest::TearDown();
  }
  std::string File() const { return dir.Read("report.txt"); }
  testsupport::TempDir dir;
};

TEST_F(ReportLog, OffWritesNothingWhateverElseIsSet) {
  vrgl_report.SetMode(VRGL_report::kOff | VRGL_report::kFile | VRGL_report::kConsole);
  testing::internal::CaptureStdout();
  vrgl_report.Write("nothing\n", true);
  vrgl_report.Append("x").AppendInt(5);
  vrgl_report.ReportLastError("call()", 0);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
  EXPECT_FALSE(dir.Exists("report.txt"));
  EXPECT_FALSE(vrgl_report.Enabled());
}

TEST_F(ReportLog, EveryWriteStartsWithATabAndTextIsNeverAFormat) {
  vrgl_report.SetMode(VRGL_report::kFile | VRGL_report::kConsole);
  testing::internal::CaptureStdout();
  // Three chained calls are three separate writes, so the file gets three tabs while the console
  // gets none. The percent signs would be interpreted if the text were ever used as a format.
  vrgl_report.Append("speed ").AppendInt(5).Append(" %s%n%d\n");
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "speed 5 %s%n%d\n");
  EXPECT_EQ(File(), "\tspeed \t5\t %s%n%d\n");
}

TEST_F(ReportLog, TimeStampedLineAndLastError) {
  vrgl_report.SetMode(VRGL_report::kFile);
  SetLastError(0x88760868u);
  vrgl_report.ReportLastError("pd3dDevice->Clear()", 0);
  std::string text = File();
  // "\t<call>: yyyy m/dd hh:mm:ss\n" then the error line.
  const std::string head = "\tpd3dDevice->Clear(): ";
  ASSERT_EQ(text.rfind(head, 0), 0u) << text;
  size_t stampEnd = text.find('\n');
  ASSERT_NE(stampEnd, std::string::npos);
  std::string stamp = text.substr(head.size(), stampEnd - head.size());
  int year, month, day, hour, minute, second;
  char tail;
  // The trailing %c catches leftovers: a stamp with extra characters would convert seven values,
  // so exactly six means that the stamp ends after the seconds.
  ASSERT_EQ(std::sscanf(stamp.c_str(), "%4d %d/%2d %2d:%2d:%2d%c", &year, &month, &day, &hour,
                        &minute, &second, &tail),
            6)
      << stamp;
  // The scan also accepts one-digit fields. Colons third and sixth from the end prove that minutes
  // and seconds are padded to two digits.
  EXPECT_EQ(stamp[stamp.size() - 3], ':');
  EXPECT_EQ(stamp[stamp.size() - 6], ':');
  EXPECT_EQ(text.substr(stampEnd + 1),
            "\tLast error: -2005530520 88760868H D3DERR_DEVICELOST : The device is lost and "
            "cannot be restored at the current time, so rendering is not possible.\n");

  SetLastError(12345);
  vrgl_report.ReportLastError(nullptr, 0);
  EXPECT_NE(File().find("\tLast error: 12345 3039H ? : This error code is not supported by "
                        "VRGL_report.h.\n"),
            std::string::npos);
  EXPECT_STREQ(ErrorCodeName(0, 0), "D3D_OK : No error occurred.");
  EXPECT_EQ(std::string(ErrorCodeName(0, 1)).rfind("D3D_OK : ", 0), 0u);
  EXPECT_STRNE(ErrorCodeName(0, 1), ErrorCodeName(0, 0));
}

TEST_F(ReportLog, FirstWriteTruncatesUnlessAppendIsSet) {
  dir.Write("report.txt", "old run\n");
  vrgl_report.SetMode(VRGL_report::kFile);
  vrgl_report.Append("new\n");
  vrgl_report.Append("more\n");
  EXPECT_EQ(File(), "\tnew\n\tmore\n");

  dir.Write("report.txt", "old run\n");
  // Makes the first write pending again. Without it the log would append anyway, and the test
  // would not show the effect of kAppend.
  vrgl_report.Reset();
  vrgl_report.SetMode(VRGL_report::kFile | VRGL_report::kAppend);
  vrgl_report.Append("new\n");
  EXPECT_EQ(File(), "old run\n\tnew\n");
}

TEST_F(ReportLog, LongTextIsCutTo199InEverySink) {
  vrgl_report.SetMode(VRGL_report::kFile | VRGL_report::kConsole);
  std::string longText(250, 'x');
  testing::internal::CaptureStdout();
  vrgl_report.Append(longText.c_str());
  EXPECT_EQ(testing::internal::GetCapturedStdout(), std::string(199, 'x'));
  EXPECT_EQ(File(), "\t" + std::string(199, 'x'));
  EXPECT_EQ(std::string(vrgl_report.Text()).size(), 199u);
}

TEST_F(ReportLog, FullFileTakesOnlyTheFullLine) {
  // Exactly at the limit: the tab of the next write makes 65537 bytes, one too many, so the notice
  // replaces "lost".
  dir.Write("report.txt", std::string(65536, 'a'));
  vrgl_report.SetMode(VRGL_report::kFile | VRGL_report::kAppend);
  vrgl_report.Append("lost\n");
  std::string text = File();
  const std::string full =
      "\treport.txt is full. No more reports on this file until you cut space or delete this "
      "file.\n";
  ASSERT_EQ(text.size(), 65536u + full.size());
  EXPECT_EQ(text.substr(65536), full);
}

}  // namespace
