// Every skeletal animation of the content checker's list, loaded from the built assets and
// played on the virtual clock, and the bone displays the stage HUD and the equip page rely on.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "engine/anim/Armature.h"
#include "engine/anim/ArmatureDataManager.h"
#include "engine/res/FileUtils.h"
#include "tests/support/EngineTest.h"

namespace tv::test {
namespace {

// One line of tools/content-check/expected-animations.txt.
struct ExpectedArmature {
  std::string where; // "expected-animations.txt:4"
  std::string problem;
  std::string file, name;
  std::vector<std::pair<std::string, bool>> movements; // name, loops
  std::vector<std::pair<std::string, int>> bones;      // name, fewest displays
};

void PrintTo(const ExpectedArmature &e, std::ostream *out) {
  *out << e.where << " " << e.name;
}

ExpectedArmature parseLine(const std::string &line, const std::string &where) {
  ExpectedArmature e;
  e.where = where;
  std::istringstream words(line);
  words >> e.file >> e.name;
  for (std::string word; words >> word;) {
    std::size_t first = word.find(':'), last = word.rfind(':');
    std::string kind = word.substr(0, first), name = word.substr(first + 1, last - first - 1),
                value = word.substr(last + 1);
    if (first == std::string::npos || first == last || name.empty())
      e.problem = "cannot read '" + word + "'";
    else if (kind == "move" && (value == "loop" || value == "once"))
      e.movements.emplace_back(name, value == "loop");
    else if (kind == "bone" && !value.empty() && value.find_first_not_of("0123456789") == std::string::npos)
      e.bones.emplace_back(name, std::stoi(value));
    else
      e.problem = "cannot read '" + word + "'";
  }
  if (e.name.empty())
    e.problem = "needs a file and an armature name";
  return e;
}

std::vector<ExpectedArmature> readExpected() {
  const std::string path = std::string(TAVRIN_SOURCE_DIR) + "/tools/content-check/expected-animations.txt";
  std::ifstream in(path);
  std::vector<ExpectedArmature> out;
  if (!in) {
    ExpectedArmature missing;
    missing.where = path;
    missing.problem = "cannot be read";
    out.push_back(missing);
  }
  int number = 0;
  for (std::string line; std::getline(in, line);) {
    ++number;
    if (line.find_first_not_of(" \t") == std::string::npos || line[0] == '#')
      continue;
    out.push_back(parseLine(line, "expected-animations.txt:" + std::to_string(number)));
  }
  return out;
}

std::string assetsDir() {
  const char *env = std::getenv("TAVRIN_ASSETS");
  return env && *env ? env : std::string(TAVRIN_BINARY_DIR) + "/assets";
}

// The engine on the virtual clock with the game's assets first in the search paths.
class AnimationAssets : public EngineTest {
protected:
  void SetUp() override {
    EngineTest::SetUp();
    savedPaths_ = FileUtils::shared().searchPaths();
    FileUtils::shared().addSearchPath(assetsDir(), true);
  }
  void TearDown() override {
    for (const std::string &file : loaded_)
      ArmatureDataManager::shared().removeArmatureFileInfo(file);
    FileUtils::shared().setSearchPaths(savedPaths_);
    EngineTest::TearDown();
  }

  bool load(const std::string &file) {
    loaded_.push_back(file);
    return ArmatureDataManager::shared().addArmatureFileInfo(file);
  }

  // A fresh armature in the scene playing `movement` as its file says, stepped until the
  // movement completes (a single one) or ends its first pass (a looping one). The seconds that
  // took, or -1 when no such event came within a second after the movement's length.
  float playToEnd(Armature *armature, const std::string &movement) {
    const MovementData *data = armature->getArmatureData().findMovement(movement);
    if (!data)
      return -1;
    MovementEventType awaited = data->loop ? MovementEventType::LoopComplete : MovementEventType::Complete;
    bool done = false;
    armature->getAnimation()->setMovementEventCallFunc(
        [&](Armature *, MovementEventType type, const std::string &id) {
          done = done || (type == awaited && id == movement);
        });
    armature->getAnimation()->play(movement);
    const float length = float(data->duration) / data->frameRate;
    const int limit = int(std::ceil((length + 1) * 60));
    for (int frames = 1; frames <= limit; ++frames) {
      frame();
      if (done) {
        armature->getAnimation()->setMovementEventCallFunc(nullptr);
        return float(frames) / 60;
      }
    }
    return -1;
  }

  Armature *addArmature(const std::string &name) {
    Armature *armature = Armature::create(name);
    if (armature)
      scene->addChild(armature);
    return armature;
  }

private:
  std::vector<std::string> savedPaths_;
  std::vector<std::string> loaded_;
};

class Animations : public AnimationAssets, public ::testing::WithParamInterface<ExpectedArmature> {};

TEST_P(Animations, HasEveryListedMovementAndBone) {
  const ExpectedArmature &e = GetParam();
  ASSERT_EQ(e.problem, "") << e.where;
  ASSERT_TRUE(load(e.file)) << e.file << " does not load from " << assetsDir();
  Armature *armature = addArmature(e.name);
  ASSERT_NE(armature, nullptr) << e.file << " has no armature " << e.name;
  const ArmatureData &data = armature->getArmatureData();
  for (const auto &[movement, loops] : e.movements) {
    const MovementData *found = data.findMovement(movement);
    ASSERT_NE(found, nullptr) << e.name << " has no movement " << movement;
    EXPECT_EQ(found->loop, loops) << e.name << " " << movement;
  }
  // The list names every movement, so that the content checker sees them all.
  EXPECT_EQ(data.movements.size(), e.movements.size()) << e.where << " leaves out movements of " << e.name;
  for (const auto &[bone, displays] : e.bones) {
    Bone *found = armature->getBone(bone);
    ASSERT_NE(found, nullptr) << e.name << " has no bone " << bone;
    EXPECT_GE(found->getDisplayCount(), displays) << e.name << " bone " << bone;
  }
}

TEST_P(Animations, EveryMovementRunsToItsEnd) {
  const ExpectedArmature &e = GetParam();
  ASSERT_EQ(e.problem, "") << e.where;
  ASSERT_TRUE(load(e.file));
  for (const auto &[movement, loops] : e.movements) {
    Armature *armature = addArmature(e.name);
    ASSERT_NE(armature, nullptr);
    const MovementData *data = armature->getArmatureData().findMovement(movement);
    ASSERT_NE(data, nullptr) << movement;
    float length = float(data->duration) / data->frameRate;
    float took = playToEnd(armature, movement);
    EXPECT_GE(took, length - 1e-4f) << e.name << " " << movement
                                    << (loops ? " never looped" : " never completed");
    EXPECT_LT(took, length + 1.f / 60 + 1e-4f) << e.name << " " << movement;
    armature->removeFromParent();
  }
}

INSTANTIATE_TEST_SUITE_P(ExpectedList, Animations, ::testing::ValuesIn(readExpected()),
                         [](const ::testing::TestParamInfo<ExpectedArmature> &info) {
                           return info.param.name.empty() ? "line" + std::to_string(info.index)
                                                          : info.param.name;
                         });

std::string weaponPicture(int weapon) {
  return "motion/weapon/weapon" + std::to_string(weapon) + ".png";
}

// The picture behind display `index` of `bone`, or "" when there is none.
std::string displayPicture(const Armature &armature, const std::string &bone, int index) {
  for (const BoneData &data : armature.getArmatureData().bones)
    if (data.name == bone && index >= 0 && index < int(data.displays.size()))
      return data.displays[index].name;
  return "";
}

class CharacterAnimations : public AnimationAssets {
protected:
  Armature *character(int people) {
    std::string name = "CH0" + std::to_string(people);
    EXPECT_TRUE(load("motion/" + name + "/" + name + ".json"));
    return addArmature(name);
  }
};

// The HUD and the equip page show weapon n as display n of "partA", and no movement may take
// that choice back.
TEST_F(CharacterAnimations, TheWeaponInTheHandStaysThroughEveryMovement) {
  for (int people = 1; people <= 3; ++people) {
    Armature *hero = character(people);
    ASSERT_NE(hero, nullptr);
    for (int weapon = 1; weapon <= 7; ++weapon)
      EXPECT_EQ(displayPicture(*hero, "partA", weapon), weaponPicture(weapon)) << "CH0" << people;
    for (const MovementData &movement : hero->getArmatureData().movements) {
      Bone *partA = hero->getBone("partA");
      partA->changeDisplayByIndex(5);
      EXPECT_GT(playToEnd(hero, movement.name), 0) << movement.name;
      EXPECT_EQ(partA->getDisplayIndex(), 5) << "CH0" << people << " " << movement.name;
    }
  }
}

// The defeat the HUD and the board play: the display they choose on a loose-weapon bone is the
// weapon the character held, and after the fall that weapon lies on the ground (or stays in
// the hand when no bone is set).
TEST_F(CharacterAnimations, TheDefeatDropsTheWeaponTheGameChose) {
  struct Case {
    int people, weapon;
    const char *bone; // set before the movement, or null
    int display;
  };
  const Case cases[] = {
      {1, 1, "partA2", 7},   {1, 2, "partA2", 5},   {1, 3, "partA2", 6},   {1, 4, "partA2", 8},
      {1, 5, nullptr, 0},    {1, 7, nullptr, 0},    {2, 1, "partA2", 0},   {2, 4, "partA2", 3},
      {2, 5, "partA_1", 12}, {2, 6, "partA_1", 13}, {2, 7, "partA_1", 14}, {3, 2, nullptr, 0},
      {3, 5, "partA2", 6},   {3, 6, "partA2", 5},   {3, 7, "partA2", 4},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE("CH0" + std::to_string(c.people) + " weapon " + std::to_string(c.weapon));
    Armature *hero = character(c.people);
    ASSERT_NE(hero, nullptr);
    Bone *partA = hero->getBone("partA");
    partA->changeDisplayByIndex(c.weapon);
    if (c.bone) {
      ASSERT_NE(hero->getBone(c.bone), nullptr);
      EXPECT_EQ(displayPicture(*hero, c.bone, c.display), weaponPicture(c.weapon));
      hero->getBone(c.bone)->changeDisplayByIndex(c.display);
    }
    ASSERT_GT(playToEnd(hero, c.weapon <= 4 ? "die" : "smg_die"), 0);
    if (c.bone) {
      Bone *dropped = hero->getBone(c.bone);
      EXPECT_EQ(dropped->getDisplayIndex(), c.display);
      EXPECT_EQ(dropped->getOpacity(), 255);
      EXPECT_EQ(partA->getOpacity(), 0) << "the weapon is not in the hand any more";
    } else {
      EXPECT_EQ(partA->getDisplayIndex(), c.weapon);
      EXPECT_EQ(partA->getOpacity(), 255);
    }
    hero->removeFromParent();
  }
}

// With no shot left the first character rests its submachine gun while the HUD hides "partA":
// smg_Relax_1, _2 and _3 (weapons 6, 5, 7) show it on "partA2", which hides again when idle.
TEST_F(CharacterAnimations, TheFirstCharacterRestsTheSubmachineGunItHolds) {
  const std::pair<const char *, int> rests[] = {{"smg_Relax_1", 6}, {"smg_Relax_2", 5}, {"smg_Relax_3", 7}};
  Armature *hero = character(1);
  ASSERT_NE(hero, nullptr);
  Bone *partA2 = hero->getBone("partA2");
  for (const auto &[movement, weapon] : rests) {
    SCOPED_TRACE(movement);
    hero->getBone("partA")->changeDisplayByIndex(-1);
    ASSERT_GT(playToEnd(hero, movement), 0);
    EXPECT_EQ(displayPicture(*hero, "partA2", partA2->getDisplayIndex()), weaponPicture(weapon));
    EXPECT_EQ(partA2->getOpacity(), 255);
    hero->getBone("partA")->changeDisplayByIndex(weapon);
    ASSERT_GT(playToEnd(hero, "smg_wait"), 0);
    EXPECT_EQ(partA2->getOpacity(), 0);
  }
}

} // namespace
} // namespace tv::test
