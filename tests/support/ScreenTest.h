#pragma once

#include <string>

#include "engine/scene/Node.h"
#include "game/save/OtherData.h"
#include "host/TestHostBridge.h"
#include "tests/support/EngineTest.h"

namespace tv::test {

// A fixture for the game's screens: a running scene on the virtual clock, the built assets
// as the only search path, a fresh save (first-run rows) in a temp folder with its player
// state loaded, a test host, sound off and the local mode. Screens are opened through
// SceneSwitch as the game opens them.
class ScreenTest : public EngineTest {
protected:
  void SetUp() override;
  void TearDown() override;

  // The first node named `name` in the running scene (depth first), or null.
  Node *find(const std::string &name) const;
  // A touch down and up at the centre of `node`, one frame each, then one more frame.
  void tap(Node *node);
  void tap(const std::string &name) { tap(find(name)); }
  // Runs a statement on the save file, for the values a test starts from.
  void sql(const std::string &statement);

  TempDir saveDir;
  TestHostBridge host;
  OtherData data;
};

} // namespace tv::test
