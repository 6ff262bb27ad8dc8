/*
 * Covers both routes a message box can take. With a recorder set as backend, title and text are
 * kept as the bytes given and nothing is logged; with no backend set, each box becomes one UTF-8
 * log line. The backend is shared by all callers, so the fixture resets it after each test to keep
 * a recorder from leaking into the next. The GB2312 decoder is also tested directly.
 */
#include "engine/ui/MessageBox.h"
#include "engine/base/Log.h"

#include <gtest/gtest.h>

#include "tests/support/TestAssets.h"

using tv::MessageBox;
using tv::RecordingMessageBox;

namespace {

// "提示" and "数据错误请重新配置" as the game stores them, in GB2312.
const std::string kTitle = "\xcc\xe1\xca\xbe";
const std::string kText = "\xca\xfd\xbe\xdd\xb4\xed\xce\xf3\xc7\xeb\xd6\xd8\xd0\xc2\xc5\xe4\xd6\xc3";

class MessageBoxTest : public ::testing::Test {
protected:
  void TearDown() override { MessageBox::setBackend(nullptr); }

  tv::test::LogCapture log_;
  // A reference, so it sees lines captured during the test; a copy would stay as it was at
  // construction.
  const std::vector<std::string> &logLines_ = log_.lines;
};

TEST_F(MessageBoxTest, RecordingKeepsTheBoxesInOrderAsGiven) {
  auto boxes = std::make_shared<RecordingMessageBox>();
  MessageBox::setBackend(boxes);
  MessageBox::show(kTitle, kText);
  MessageBox::show("", "java\xb2\xe3getDeviceID \xba\xaf\xca\xfd\xb2\xbb\xb4\xe6\xd4\xda");
  ASSERT_EQ(boxes->shown().size(), 2u);
  EXPECT_EQ(boxes->shown()[0], (RecordingMessageBox::Shown{kTitle, kText}));
  EXPECT_EQ(boxes->shown()[1].title, "");
  // The recorder does no conversion, so the test decodes before comparing with UTF-8.
  EXPECT_EQ(tv::gb2312ToUtf8(boxes->shown()[1].text), "java层getDeviceID 函数不存在");
  EXPECT_TRUE(logLines_.empty());
  boxes->clear();
  EXPECT_TRUE(boxes->shown().empty());
}

TEST_F(MessageBoxTest, DefaultLogsTheBoxAsOneReadableLine) {
  MessageBox::show(kTitle, kText);
  MessageBox::setBackend(std::make_shared<RecordingMessageBox>());
  MessageBox::setBackend(nullptr); // back to the log
  MessageBox::show("", "plain");
  ASSERT_EQ(logLines_.size(), 2u);
  EXPECT_EQ(logLines_[0], "message box: [提示] 数据错误请重新配置");
  EXPECT_EQ(logLines_[1], "message box: [] plain");
}

TEST_F(MessageBoxTest, Gb2312ToUtf8) {
  struct Case {
    std::string gb2312;
    std::string utf8;
  };
  for (const Case &c : {
           Case{kTitle, "提示"}, Case{"fram" + kText, "fram数据错误请重新配置"}, Case{"", ""},
           Case{"ASCII only 123", "ASCII only 123"},
           Case{"\xcc\xe1\xff", "提?"}, // a byte that is no character
           Case{"\xcc\xe1\xca", "提?"}, // a character cut short
           Case{"\xff\xcc\xe1", "?提"}, // decoding goes on after a bad byte
       })
    EXPECT_EQ(tv::gb2312ToUtf8(c.gb2312), c.utf8);
  // Longer than the converter's buffer.
  std::string many, expected;
  // 500 copies of a two-character title: 2000 bytes in, 3000 out at three UTF-8 bytes a character.
  for (int i = 0; i < 500; ++i) {
    many += kTitle;
    expected += "提示";
  }
  EXPECT_EQ(tv::gb2312ToUtf8(many), expected);
}

} // namespace
