#include "engine/ui/SdlMessageBox.h"

#include <gtest/gtest.h>

#include "tests/support/TestAssets.h"

namespace {

TEST(SdlMessageBoxTest, WithoutVideoFallsBackToTheLog) {
  tv::test::LogCapture log;
  tv::MessageBox::setBackend(std::make_shared<tv::SdlMessageBox>());
  // "提示" and "数据错误请重新配置" as the game stores them, in GB2312.
  tv::MessageBox::show("\xcc\xe1\xca\xbe",
                       "\xca\xfd\xbe\xdd\xb4\xed\xce\xf3\xc7\xeb\xd6\xd8\xd0\xc2\xc5\xe4\xd6\xc3");
  tv::MessageBox::setBackend(nullptr);
  ASSERT_EQ(log.lines.size(), 1u);
  EXPECT_EQ(log.lines[0], "message box: [提示] 数据错误请重新配置");
}

} // namespace
