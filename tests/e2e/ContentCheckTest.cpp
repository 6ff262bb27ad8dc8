// The content checker on the built assets, and on copies of them with one name taken away.
#include <gtest/gtest.h>

#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>
#include <tinyxml.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <sstream>
#include <string>

#include "tests/support/EngineTest.h"
#include "tests/support/RunProgram.h"

namespace fs = std::filesystem;

namespace {

// Runs the content-check program in a process of its own and judges it by its exit status and
// printed text. The untouched assets must give status 0. For the failures, a table pairs a small
// edit with the message it must cause, and one parameterised test copies the assets, applies the
// edit to the copy, runs the checker there and looks for that message. The edit helpers return
// false when their target is absent, so a table entry that no longer matches the assets stops its
// test before the checker runs.
const std::string kBuiltAssets = TAVRIN_BINARY_DIR "/assets";

using tv::test::ProgramRun;

ProgramRun runChecker(const std::string &assets) {
  // The single quotes keep a path with spaces together as one argument. The second argument points
  // into the source tree, not the build folder.
  return tv::test::runProgram(std::string(TAVRIN_BINARY_DIR) + "/content-check '" + assets + "' '" +
                              TAVRIN_SOURCE_DIR + "/tools/content-check'");
}

// Rewrites a JSON asset; false when `edit` finds nothing to change.
bool editJson(const std::string &path, const std::function<bool(rapidjson::Document &)> &edit) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  rapidjson::Document doc;
  doc.Parse(text.str().c_str());
  // A file that cannot be read leaves empty text, which RapidJSON reports as a parse error, so it
  // also ends here. Nothing has been written yet, so on false the file is unchanged.
  if (doc.HasParseError() || !edit(doc))
    return false;
  rapidjson::StringBuffer out;
  rapidjson::Writer<rapidjson::StringBuffer> writer(out);
  doc.Accept(writer);
  // The temporary stream closes at the end of this statement, so the text is on disk before the
  // checker starts.
  std::ofstream(path) << out.GetString();
  return true;
}

// Takes the "name" off the first widget of that name in a layout tree.
bool dropWidgetName(rapidjson::Value &widget, const std::string &name) {
  if (!widget.IsObject())
    return false;
  // RapidJSON's operator[] needs the member to exist, so HasMember has to come first.
  if (widget.HasMember("name") && widget["name"] == name.c_str())
    return widget.RemoveMember("name");
  if (widget.HasMember("children"))
    for (rapidjson::Value &child : widget["children"].GetArray())
      if (dropWidgetName(child, name))
        return true;
  return false;
}

// Sets an attribute of stage `stage` of map `map` in a stage file; false when there is no such row.
bool setStageValue(const std::string &path, int map, int stage, const char *attribute, const char *value) {
  TiXmlDocument doc(path);
  if (!doc.LoadFile(TIXML_ENCODING_UTF8))
    return false;
  TiXmlElement *root = doc.FirstChildElement("resources");
  for (TiXmlElement *row = root ? root->FirstChildElement() : nullptr; row; row = row->NextSiblingElement())
    if (row->GetText() && std::atoi(row->GetText()) == map && row->Attribute("ID") == std::to_string(stage)) {
      row->SetAttribute(attribute, value);
      return doc.SaveFile();
    }
  return false;
}

// Replaces the first `from` on line `line` (from 1) of a text file; false when it is not there.
bool editLine(const std::string &path, int line, const std::string &from, const std::string &to) {
  std::ifstream in(path);
  std::string text, row;
  bool done = false;
  for (int n = 1; std::getline(in, row); ++n) {
    if (n == line && row.find(from) != std::string::npos) {
      row.replace(row.find(from), from.size(), to);
      done = true;
    }
    text += row + "\n";
  }
  in.close();
  std::ofstream(path) << text;
  return done;
}

TEST(ContentCheck, TheBuiltAssetsPass) {
  ProgramRun run = runChecker(kBuiltAssets);
  EXPECT_EQ(run.status, 0) << run.output;
  EXPECT_NE(run.output.find("content-check: all "), std::string::npos) << run.output;
}

// One name taken away from a copy of the built assets, and the line that must name it.
struct Removal {
  const char *name;
  std::function<bool(const std::string &assets)> remove; // false when there was nothing to remove
  // Searched for as a substring of the output. An entry ending in a newline also fixes where the
  // message ends; one without it leaves the rest of the line open.
  const char *line;
};

const Removal kRemovals[] = {
    {"DeletedPicture", [](const std::string &a) { return fs::remove(a + "/UI/main/grid.png"); },
     "UI/main/grid.png: missing file\n"},
    {"RenamedSound",
     [](const std::string &a) {
       // Only the case of one letter changes, so this relies on a file system that tells the two
       // names apart. The error code overload turns a missing source into false instead of an
       // exception.
       std::error_code ec;
       fs::rename(a + "/sound/effect/SE_Box.wav", a + "/sound/effect/SE_box.wav", ec);
       return !ec;
     },
     "sound/effect/SE_Box.wav: missing file\n"},
    {"FrameOfASheet",
     [](const std::string &a) {
       // The .plist goes through the JSON helper, so it must hold JSON.
       return editJson(a + "/UI/main/gem.plist",
                       [](rapidjson::Document &d) { return d["frames"].RemoveMember("fiveStarLight.png"); });
     },
     "UI/main/gem.plist: no frame 'fiveStarLight.png'\n"},
    {"WidgetName",
     [](const std::string &a) {
       return editJson(a + "/UI/conncet.json",
                       [](rapidjson::Document &d) { return dropWidgetName(d["root"], "re_Button"); });
     },
     "UI/conncet.json: no widget named 're_Button'\n"},
    {"Movement",
     [](const std::string &a) {
       return editJson(a + "/fx_boom/fx_boom.json", [](rapidjson::Document &d) {
         for (rapidjson::Value &armature : d["armatures"].GetArray())
           if (armature["name"] == "fx_boom")
             for (auto m = armature["movements"].Begin(); m != armature["movements"].End(); ++m)
               if ((*m)["name"] == "boom1") {
                 // Erase moves the later elements down and invalidates the iterator, so the loop
                 // must be left at once.
                 armature["movements"].Erase(m);
                 return true;
               }
         return false;
       });
     },
     "fx_boom/fx_boom.json: armature 'fx_boom' has no movement 'boom1'\n"},
    {"DialogueTextPicture",
     [](const std::string &a) { return fs::remove(a + "/UI/dialogue/ploat/1/10_1.png"); },
     "no text picture 'UI/dialogue/ploat/1/10_1.png'\n"},
    {"EnglishPicture", [](const std::string &a) { return fs::remove(a + "/en/UI/layout/btn_ok_up.png"); },
     "UI/layout/btn_ok_up.png: has words but no English picture\n"},
    {"EnglishDialogueLine",
     [](const std::string &a) {
       std::string file = a + "/en/xml/juqing.xml";
       std::ifstream in(file);
       std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
       size_t line = text.find("<line ID=\"1\" str=\"7\"");
       size_t end = text.find('\n', line);
       // Checking both after the two searches is sound: a search starting at npos just gives npos
       // again.
       if (line == std::string::npos || end == std::string::npos)
         return false;
       // The + 1 takes the newline too: a row starting at 100 with its newline at 140 loses 41
       // characters.
       std::ofstream(file, std::ios::trunc) << text.erase(line, end - line + 1);
       return true;
     },
     "en/xml/juqing.xml: does not have the same rows as xml/juqing.xml\n"},
    {"ColoursOfAStage",
     [](const std::string &a) { return setStageValue(a + "/xml/check_point.xml", 1, 1, "str", "2"); },
     "xml/check_point.xml: map 1 (MapShanMai) stage 1: str (colours) is 2"},
    {"GoalTheStageCannotClear",
     [](const std::string &a) { return setStageValue(a + "/xml/task_set.xml", 1, 1, "stra", "20"); },
     "map 1 (MapShanMai) stage 1: goal 1 counts kind 20, which this stage never clears"},
    // Line 15 of task_set.xml is stage 2:3; the message points at the open quote, once.
    {"UnclosedQuote",
     [](const std::string &a) { return editLine(a + "/xml/task_set.xml", 15, "str=\"33\"", "str=\"33"); },
     "xml/task_set.xml:15:20: has a tag the reader cannot follow: the value of attribute str runs on to "
     "\"33 stra=\": is its closing quote missing?\ncontent-check: 1 problems\n"},
    {"NotADecimalInteger",
     [](const std::string &a) { return setStageValue(a + "/xml/task_set.xml", 2, 3, "str", "2x"); },
     "attribute str is \"2x\", not a decimal integer\n"},
    {"MoreGemsThanTheStepsCanYield",
     [](const std::string &a) {
       std::string file = a + "/xml/task_set.xml";
       // Each call loads and saves the file, so the second edit builds on the first. The 500 gems
       // asked for exceed the 431 possible in 22 steps.
       return setStageValue(file, 2, 3, "str", "22") && setStageValue(file, 2, 3, "strd", "500");
     },
     "map 2 (MapPingYuan) stage 3: goal 2 (kind 1, count 500): 500 gems of colour 2 in 22 steps is more than "
     "the board can yield (at most 431)"},
    // Two of the six beast cards of the first map's last stages become badges: five cards are
    // needed to open the plains.
    {"QuestItemsOfTheFirstMap",
     [](const std::string &a) {
       std::string file = a + "/xml/check_point.xml";
       // Both edits are needed: one alone would leave 5 cards, still enough, while two leave 4.
       return setStageValue(file, 1, 9, "strb", "35") && setStageValue(file, 1, 10, "strb", "35");
     },
     "progression from a fresh save: map 2 (MapPingYuan) never opens: stage 10 of map 1 (MapShanMai) needs 5 "
     "x L "
     "(4 collected)\n"},
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of Removal;
// without it a failure would print the struct's raw bytes.
void PrintTo(const Removal &removal, std::ostream *out) {
  *out << removal.name;
}

class ContentCheckRemoval : public ::testing::TestWithParam<Removal> {};

TEST_P(ContentCheckRemoval, FailsNamingWhatWasRemoved) {
  const Removal &removal = GetParam();
  tv::test::TempDir dir;
  std::string assets = dir.file("assets");
  // Each case gets its own copy, so no edit reaches another case or the built assets.
  fs::copy(kBuiltAssets, assets, fs::copy_options::recursive);
  ASSERT_TRUE(removal.remove(assets)) << "nothing to remove in " << kBuiltAssets;
  ProgramRun run = runChecker(assets);
  EXPECT_EQ(run.status, 1) << run.output;
  EXPECT_NE(run.output.find(removal.line), std::string::npos) << "expected: " << removal.line << "\n"
                                                              << run.output;
  // The summary must be there as well, so a checker that stopped right after the expected message
  // would fail. It says "problems" even for one.
  EXPECT_NE(run.output.find(" problems\n"), std::string::npos) << run.output;
}

INSTANTIATE_TEST_SUITE_P(OneNameTakenAway, ContentCheckRemoval, ::testing::ValuesIn(kRemovals),
                         [](const ::testing::TestParamInfo<Removal> &info) {
                           // The name becomes part of the test's name, so entries need unique
                           // names of letters, digits and underscores only.
                           return std::string(info.param.name);
                         });

} // namespace
