/*
 * Tests the JNI bridge between the game and its Java host in both directions: the game asks the
 * host for a device id, a platform code and a login, and the host calls back into the library with
 * a login answer or a sound choice. The host's side is held in static fields of its class, which
 * outlive a test because the JVM does, so SetUp writes them afresh. The tests that need a screen
 * launch the game and step its clock until the screen is there.
 */
#include <jni.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/net/HttpClient.h"
#include "engine/res/FileUtils.h"
#include "engine/ui/MessageBox.h"
#include "game/common/HostBridge.h"
#include "game/common/PlayMode.h"
#include "game/common/ScreenTags.h"
#include "game/common/SoundSwitches.h"
#include "game/online/MyHttpLink.h"
#include "game/save/Database.h"
#include "game/save/StartPlot.h"
#include "game/shell/AppDelegate.h"
#include "game/shell/GameScence.h"
#include "game/shell/MainMenu.h"
#include "platform/android/JniHostBridge.h"
#include "protocol/MD5.h"
#include "tests/platform/android/Jvm.h"
#include "tests/support/EngineTest.h"

namespace {

class JniHostBridgeTest : public tv::test::EngineTest {
protected:
  void SetUp() override {
    EngineTest::SetUp();
    env = tv::test::startJvm();
    ASSERT_TRUE(env);
    host = env->FindClass(TAVRIN_HOST_CLASS);
    ASSERT_TRUE(host);
    ASSERT_TRUE(getHostBridge()); // installed when the library was loaded
    setField("deviceId", "device-1");
    setInt("platform", 0);
    setInt("loginCalls", 0);
    tv::FileUtils::shared().setSearchPaths({TAVRIN_BINARY_DIR "/assets"});
    tv::FileUtils::shared().setWritablePath(saveDir.path());
    tv::MessageBox::setBackend(boxes);
    flage = false;
    isStartPlot = 0;
  }

  void TearDown() override {
    // The login test can end with its download unfinished; shutting down first drops the request
    // before the engine goes.
    tv::HttpClient::shared().shutdown();
    EngineTest::TearDown();
    tv::MessageBox::setBackend(nullptr);
    flage = false;
    isStartPlot = 0;
    m_iConOrLockMode = 0;
  }

  void setField(const char *name, const std::string &utf8) {
    jstring text = env->NewStringUTF(utf8.c_str());
    env->SetStaticObjectField(host, env->GetStaticFieldID(host, name, "Ljava/lang/String;"), text);
    env->DeleteLocalRef(text);
  }
  void setInt(const char *name, int value) {
    env->SetStaticIntField(host, env->GetStaticFieldID(host, name, "I"), value);
  }
  int getInt(const char *name) {
    return env->GetStaticIntField(host, env->GetStaticFieldID(host, name, "I"));
  }

  // The host calling the library's native methods.
  void hostCallsLogin(int logID, const std::string &utf8) {
    jstring data = env->NewStringUTF(utf8.c_str());
    env->CallStaticVoidMethod(host, env->GetStaticMethodID(host, "loginCallback", "(ILjava/lang/String;)V"),
                              logID, data);
    env->DeleteLocalRef(data);
    ASSERT_FALSE(env->ExceptionCheck());
  }
  void hostCallsSound(int type) {
    env->CallStaticVoidMethod(host, env->GetStaticMethodID(host, "callSoundCpp", "(I)V"), type);
    ASSERT_FALSE(env->ExceptionCheck());
  }

  void toMainMenu() {
    ASSERT_TRUE(ApplicationDidFinishLaunching());
    scene = g_pLogin_scene;
    step(3.6f);
    ASSERT_TRUE(g_pMainMenu);
  }

  JNIEnv *env = nullptr;
  jclass host = nullptr;
  tv::test::TempDir saveDir;
  std::shared_ptr<tv::RecordingMessageBox> boxes = std::make_shared<tv::RecordingMessageBox>();
};

TEST_F(JniHostBridgeTest, TheDeviceIdIsTheDigestOfItsGb2312Bytes) {
  setField("deviceId", "设备-42");
  EXPECT_EQ(hostDeviceID(), "\xc9\xe8\xb1\xb8-42");
  std::string id = hashedDeviceID();
  // Each of the two characters takes two bytes in GB2312 and three in UTF-8, so 7 bytes are hashed
  // here; the 9 bytes of the UTF-8 form would give another digest.
  EXPECT_EQ(id, md5Hex("\xc9\xe8\xb1\xb8-42"));
  EXPECT_EQ(id.find_first_not_of("0123456789abcdef"), std::string::npos);
  EXPECT_EQ(id.size(), 32u);
  EXPECT_TRUE(boxes->shown().empty());
}

TEST_F(JniHostBridgeTest, ThePlatformCodeComesFromTheHost) {
  setInt("platform", 201);
  EXPECT_EQ(hostPlatform(), 201);
  setInt("platform", 102);
  EXPECT_EQ(hostPlatform(), 102);
}

TEST_F(JniHostBridgeTest, AHostWithoutTheMethodsGivesTheDefaults) {
  HostBridge *installed = getHostBridge();
  for (std::string name : {std::string(TAVRIN_HOST_CLASS) + "Bare", std::string("no/such/HostActivity")}) {
    SCOPED_TRACE(name);
    JniHostBridge bare(tv::test::jvm(), name);
    // `bare` lives for one pass of the loop and the bridge is set by pointer, so the installed one
    // must be back before anything else asks the host.
    setHostBridge(&bare);
    EXPECT_EQ(hostPlatform(), 0);
    EXPECT_EQ(hostDeviceID(), "");
    hostLogin();
    hostSwitchAccount();
    // A failed JNI lookup leaves a Java exception pending, which would spoil the next JNI call;
    // the bridge has to clear it.
    EXPECT_FALSE(env->ExceptionCheck());
  }
  setHostBridge(installed);
  // Eight calls over the two passes raise two boxes in all, and the first is about getDeviceID.
  ASSERT_EQ(boxes->shown().size(), 2u);
  EXPECT_EQ(tv::gb2312ToUtf8(boxes->shown()[0].text), "java层getDeviceID 函数不存在");
}

TEST_F(JniHostBridgeTest, TheHostsSoundPreferenceReachesTheSaveThroughTheLogo) {
  ASSERT_TRUE(ApplicationDidFinishLaunching());
  scene = g_pLogin_scene;
  hostCallsSound(2); // music off, sound on
  EXPECT_TRUE(flage);
  step(3.1f);
  tv::Director::shared().reset();
  // 7 is a value neither check expects, so the 1 and 0 below have to come from the database.
  isMusicOpen = isSoundOpen = 7;
  Database::initDB("tav.db");
  Database::getMusicData("select * from Music");
  Database::closeDB();
  // A stored 1 means off and 0 means on, so "music off, sound on" reads back as 1 and 0.
  EXPECT_EQ(isMusicOpen, 1);
  EXPECT_EQ(isSoundOpen, 0);
}

TEST_F(JniHostBridgeTest, TheHostLoginAnswerReachesTheMainMenu) {
  MyHttpLink::setBaseAddress("http://127.0.0.1:9/"); // nothing listens: the download fails at once
  setInt("platform", 105);
  toMainMenu();
  MainMenu *menu = g_pMainMenu;
  menu->PlayCallback();
  EXPECT_EQ(getInt("loginCalls"), 1);

  hostCallsLogin(1, "登录");
  EXPECT_EQ(menu->m_strLoginData, "\xb5\xc7\xc2\xbc");
  step(0.2f);
  EXPECT_TRUE(menu->getChildByTag(139)); // the download runs behind the overlay

  // An answer of 0 leaves the main menu for the map, so `menu` must not be used from here on.
  hostCallsLogin(0, "");
  EXPECT_FALSE(g_pMainMenu);
  EXPECT_TRUE(scene->getChildByTag(kMapScreen)); // the world map
  hostCallsLogin(0, "");                         // with no main menu left, nobody is told
}

} // namespace
