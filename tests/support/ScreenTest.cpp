/*
 * Sets up the game's globals, save database and settings around the engine fixture, and drives the
 * screens by finding nodes by name and queueing touches on them. SetUp points the writable path at
 * the temp folder before it creates the database and loads the player state; TearDown undoes the
 * globals for the next test.
 */
#include "tests/support/ScreenTest.h"

#include "engine/director/Director.h"
#include "engine/res/FileUtils.h"
#include "game/common/PlayMode.h"
#include "game/common/SoundSwitches.h"
#include "game/save/Database.h"
#include "game/save/Language.h"
#include "game/save/SaveSchema.h"
#include "tests/support/SqliteFile.h"

namespace tv::test {

namespace {

Node *findIn(Node *node, const std::string &name) {
  if (!node)
    return nullptr;
  if (node->getName() == name)
    return node;
  for (Node *child : node->getChildren())
    if (Node *found = findIn(child, name))
      return found;
  return nullptr;
}

} // namespace

void ScreenTest::SetUp() {
  EngineTest::SetUp();
  FileUtils::shared().setSearchPaths({TAVRIN_BINARY_DIR "/assets"});
  FileUtils::shared().setWritablePath(saveDir.path());
  host.deviceID = "screen-test-device";
  setHostBridge(&host);
  g_pOtherData = &data;
  isSoundOpen = isMusicOpen = 1;
  m_iConOrLockMode = 2;
  CreateDataBase();
  data.LoadOtherDataToSql();
}

void ScreenTest::TearDown() {
  // The scene goes first, while the globals and the database it may use still stand.
  EngineTest::TearDown();
  // Back to the game's default language (and its file lookup) for the next test.
  SetLanguageForRun("zh");
  ApplyLanguage();
  SetLanguageForRun("");
  Database::closeDB();
  g_pOtherData = nullptr;
  setHostBridge(nullptr);
  isSoundOpen = isMusicOpen = 0;
  m_iConOrLockMode = 0;
}

Node *ScreenTest::find(const std::string &name) const {
  return findIn(scene, name);
}

void ScreenTest::tap(Node *node) {
  // ASSERT_TRUE returns from tap only, so the calling test goes on after a failure.
  ASSERT_TRUE(node) << "nothing to tap";
  Vec2 centre =
      node->convertToWorldSpace({node->getContentSize().width / 2, node->getContentSize().height / 2});
  EventDispatcher &input = Director::shared().getEventDispatcher();
  input.queueTouchBegan(0, centre);
  frame();
  input.queueTouchEnded(0, centre);
  frame();
  frame();
}

void ScreenTest::sql(const std::string &statement) {
  execFile(saveDir.path() + "/tav.db", statement);
}

} // namespace tv::test
