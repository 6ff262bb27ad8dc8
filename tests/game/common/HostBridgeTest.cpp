/*
 * Checks both directions of the host bridge: calls from the host that set the sound switches or
 * report a login, and calls to the host for its device ID, platform and login. The fixture's
 * bridge_ plays the host; its values can be taken away to act as a host without that method, and
 * it counts the login calls it receives.
 */
#include "game/common/HostBridge.h"
#include "engine/ui/MessageBox.h"
#include "game/shell/AppDelegate.h"
#include "protocol/MD5.h"
#include "tests/game/save/SaveFixture.h"

#include <array>

namespace {

using HostBridgeTest = SaveFixture;

TEST_F(HostBridgeTest, CallSoundCppSetsTheSwitchesOfEachPreference) {
  struct Case {
    int type;
    int music, sound; // 0 = on
  };
  const Case cases[] = {{0, 1, 1}, {1, 0, 1}, {2, 1, 0}, {3, 0, 0}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.type);
    // 5 is neither on nor off, so a switch that the call fails to write is noticed.
    isMusicOpen = isSoundOpen = 5;
    flage = false;
    callSoundCpp(c.type);
    EXPECT_TRUE(flage);
    EXPECT_EQ(isMusicOpen, c.music);
    EXPECT_EQ(isSoundOpen, c.sound);
  }
}

TEST_F(HostBridgeTest, AnUnknownSoundPreferenceKeepsTheSwitchesButIsStillReported) {
  isMusicOpen = 0;
  isSoundOpen = 1;
  isPlotOpen = 1;
  callSoundCpp(7);
  EXPECT_TRUE(flage);
  // An unknown type must leave all three switches as they were, including the one for the plot.
  EXPECT_EQ((std::array<int, 3>{isMusicOpen, isSoundOpen, isPlotOpen}), (std::array<int, 3>{0, 1, 1}));
}

TEST_F(HostBridgeTest, MissingMethodsGiveTheirDefaults) {
  bridge_.deviceID.reset();
  bridge_.platform.reset();
  bridge_.hasLogin = bridge_.hasSwitchAccount = false;
  auto boxes = std::make_shared<tv::RecordingMessageBox>();
  tv::MessageBox::setBackend(boxes);
  EXPECT_EQ(hostDeviceID(), "");
  // The recorder is taken off before the ASSERT below, which could end the test early and leave it
  // installed.
  tv::MessageBox::setBackend(nullptr);
  ASSERT_EQ(boxes->shown().size(), 1u);
  EXPECT_EQ(boxes->shown()[0].title, "");
  // The text is GB2312 and has to be converted before it is compared with this UTF-8 literal.
  EXPECT_EQ(tv::gb2312ToUtf8(boxes->shown()[0].text), "java层getDeviceID 函数不存在");
  EXPECT_EQ(hostPlatform(), 0);
  hostLogin();
  hostSwitchAccount();
  EXPECT_EQ(bridge_.loginCalls, 0);

  // With no bridge at all the answers are the same defaults, and the login calls must simply
  // return.
  setHostBridge(nullptr);
  EXPECT_EQ(hostPlatform(), 0);
  EXPECT_EQ(hostDeviceID(), "");
  hostLogin();
  hostSwitchAccount();
}

TEST_F(HostBridgeTest, PresentMethodsAreCalledEachTime) {
  bridge_.platform = 102;
  EXPECT_EQ(hostPlatform(), 102);
  // A changed value must show at once, so the platform cannot be remembered from the first call.
  bridge_.platform = 360;
  EXPECT_EQ(hostPlatform(), 360);
  hostLogin();
  hostLogin();
  hostSwitchAccount();
  EXPECT_EQ(bridge_.loginCalls, 2);
  EXPECT_EQ(bridge_.switchAccountCalls, 1);
}

TEST_F(HostBridgeTest, TheDeviceIdIsAlways32LowerCaseHexCharacters) {
  // An MD5 digest is 16 bytes, hence 32 hex characters for any input, be it empty or outside
  // ASCII.
  for (const char *raw : {"", "abc", "358240051111110", "\xc4\xe3\xba\xc3", "A'B;C"}) {
    bridge_.deviceID = raw;
    std::string id = hashedDeviceID();
    EXPECT_EQ(id, md5Hex(raw));
    ASSERT_EQ(id.size(), 32u);
    EXPECT_EQ(id.find_first_not_of("0123456789abcdef"), std::string::npos);
  }
}

TEST_F(HostBridgeTest, LoginCallbackLogsTheAnswerButNotTheLoginData) {
  loginCallback(1, "{\"token\":\"secret-token\"}");
  EXPECT_TRUE(logged("data:1,data2"));
  EXPECT_TRUE(logged("logID:1"));
  EXPECT_FALSE(logged("secret-token"));
  loginCallback(0, "");
  EXPECT_TRUE(logged("logID:0"));
}

} // namespace
