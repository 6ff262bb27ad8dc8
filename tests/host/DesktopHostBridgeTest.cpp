/*
 * Checks what the desktop host tells the game about the device: its identifier, platform, language
 * and login. The identifier is looked for in the settings first, then in a file in the writable
 * path, and is made when neither has one. The fixture therefore points the shared FileUtils at a
 * fresh directory before a bridge is asked. Language is tested apart, by changing the locale
 * variables around each bridge.
 */
#include "host/DesktopHostBridge.h"
#include "engine/base/Log.h"
#include "engine/res/FileUtils.h"
#include "host/TestHostBridge.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <memory>

#include "tests/support/Environment.h"
#include "tests/support/TestAssets.h"

namespace {

class DesktopHostBridgeTest : public ::testing::Test {
protected:
  void SetUp() override {
    dir_ = makeDir();
    tv::FileUtils::shared().setWritablePath(dir_);
  }

  // The fixture owns each directory until the test ends, so one test can switch between two of
  // them and both remain.
  std::string makeDir() { return dirs_.emplace_back(std::make_unique<tv::test::TempDir>())->path(); }
  bool logged(const std::string &part) const { return log_.contains(part); }

  std::string dir_;
  std::vector<std::unique_ptr<tv::test::TempDir>> dirs_;
  tv::test::LogCapture log_;
};

TEST_F(DesktopHostBridgeTest, TheIdentifierIsMadeOnceAndKeptInTheWritablePath) {
  std::optional<std::string> first = DesktopHostBridge().getDeviceID();
  ASSERT_TRUE(first);
  EXPECT_EQ(first->size(), 32u);
  // A new bridge is made for this call, so the identifier can only have come from the file and not
  // from the first object's memory.
  EXPECT_EQ(DesktopHostBridge().getDeviceID(), first) << "a later run is the same device";
  std::ifstream file(dir_ + "/" + DesktopHostBridge::kDeviceIDFile);
  std::string stored;
  std::getline(file, stored);
  EXPECT_EQ(stored, *first);

  tv::FileUtils::shared().setWritablePath(makeDir());
  EXPECT_NE(DesktopHostBridge().getDeviceID(), first) << "another player directory is another device";
}

TEST_F(DesktopHostBridgeTest, AnEmptyIdentifierFileIsReplaced) {
  // The file exists but holds only blanks, which counts as having no identifier. The last check
  // shows that the new one was stored.
  std::ofstream(dir_ + "/" + DesktopHostBridge::kDeviceIDFile) << "  \n";
  std::optional<std::string> id = DesktopHostBridge().getDeviceID();
  ASSERT_TRUE(id);
  EXPECT_EQ(id->size(), 32u);
  EXPECT_EQ(DesktopHostBridge().getDeviceID(), id);
}

TEST_F(DesktopHostBridgeTest, SettingsGiveTheIdentifierAndThePlatform) {
  DesktopHostBridge bridge({"my-device", 105, ""});
  EXPECT_EQ(bridge.getDeviceID(), "my-device");
  EXPECT_EQ(bridge.getPlatform(), 105);
  // An identifier from the settings is used as it is and leaves no file behind.
  EXPECT_FALSE(std::filesystem::exists(dir_ + "/" + DesktopHostBridge::kDeviceIDFile));
  EXPECT_EQ(DesktopHostBridge().getPlatform(), 0);
}

TEST_F(DesktopHostBridgeTest, AnUnwritableDirectoryStillGivesOneIdentifierForTheRun) {
  // No directory can be created under /proc, so storing must fail. The same bridge is asked twice,
  // because the identifier now lives only in that object.
  tv::FileUtils::shared().setWritablePath("/proc/tavrin-no-such-dir/");
  DesktopHostBridge bridge;
  std::optional<std::string> id = bridge.getDeviceID();
  ASSERT_TRUE(id);
  EXPECT_EQ(bridge.getDeviceID(), id);
  EXPECT_TRUE(logged("cannot keep the device identifier"));
}

TEST_F(DesktopHostBridgeTest, LoginSucceedsAtOnceForTheDevicesAccount) {
  DesktopHostBridge bridge;
  EXPECT_TRUE(bridge.login());
  EXPECT_TRUE(logged("logID:1"));
  EXPECT_TRUE(bridge.switchAccount());
}

TEST_F(DesktopHostBridgeTest, TheTestHostLacksWhatItIsToldToLack) {
  TestHostBridge bridge;
  EXPECT_FALSE(bridge.getDeviceID());
  EXPECT_FALSE(bridge.getPlatform());
  bridge.hasLogin = false;
  EXPECT_FALSE(bridge.login());
  EXPECT_TRUE(bridge.switchAccount());
  // A login the host lacks is refused before it is counted, while switching accounts has its own
  // switch and counter.
  EXPECT_EQ(bridge.loginCalls, 0);
  EXPECT_EQ(bridge.switchAccountCalls, 1);
}

// The desktop's language: the settings' when they name one, else the locale's, in the order
// the C library reads it; English unless the locale is Chinese.
TEST(DesktopLanguage, FollowsTheSettingsElseTheLocale) {
  struct Case {
    const char *all, *messages, *lang, *expected;
  };
  // LC_ALL outranks LC_MESSAGES, which outranks LANG. In the sixth case LC_ALL is en_US, so the
  // Chinese LC_MESSAGES has no effect and the answer is "en". Only the language part matters:
  // zh_CN and zh_TW both give "zh".
  const Case cases[] = {
      {nullptr, nullptr, nullptr, "en"},
      {nullptr, nullptr, "zh_CN.UTF-8", "zh"},
      {nullptr, nullptr, "de_DE.UTF-8", "en"},
      {nullptr, "zh_TW.UTF-8", "en_GB.UTF-8", "zh"},
      {"en_US.UTF-8", "zh_CN.UTF-8", nullptr, "en"},
      {nullptr, nullptr, "C.UTF-8", "en"},
  };
  for (const Case &c : cases) {
    tv::test::ScopedEnv all("LC_ALL", c.all), messages("LC_MESSAGES", c.messages), lang("LANG", c.lang);
    DesktopHostBridge bridge;
    EXPECT_EQ(bridge.getLanguage(), c.expected)
        << (c.lang ? c.lang : "") << " " << (c.messages ? c.messages : "");
  }
  tv::test::ScopedEnv lang("LANG", "zh_CN.UTF-8");
  // The settings name "en" while the locale is Chinese, so the answer shows that the settings win.
  DesktopHostBridge chosen({std::nullopt, 0, "en"});
  EXPECT_EQ(chosen.getLanguage(), "en");
}

} // namespace
