// The JSON parser every loader uses: no recursion, and a depth limit the loaders that walk
// a document by recursion rely on. Each loader is tried with input 100,000 levels deep.
#include "engine/base/Json.h"
#include "engine/anim/ArmatureData.h"
#include "engine/res/SpriteFrameCache.h"
#include "engine/ui/LayoutReader.h"
#include "tests/support/EngineTest.h"
#include "tests/support/TestAssets.h"

#include <gtest/gtest.h>

namespace tv::test {
namespace {

// Brackets alone make the text: depth 3 gives [[[]]], so the nesting is exactly `depth` and
// nothing but depth can make the parse fail.
std::string nestedArrays(int depth) {
  return std::string(depth, '[') + std::string(depth, ']');
}

// A widget whose only child has an only child, `depth` widgets in all.
std::string nestedWidgets(int depth) {
  std::string text;
  // Each turn opens two JSON levels, the widget object and its children array, so the text nests
  // twice as deep as the widgets do.
  for (int i = 0; i < depth; ++i)
    text += R"({"type":"Panel","name":"p","children":[)";
  text += "{\"type\":\"Panel\",\"name\":\"leaf\"}";
  for (int i = 0; i < depth; ++i)
    text += "]}";
  return text;
}

TEST(Json, NestingUpToTheLimitParsesAndBeyondItIsRefused) {
  struct Case {
    int depth;
    bool parses;
  };
  // The pair around kMaxJsonDepth pins the limit as inclusive: a document of exactly that depth
  // parses, one level more is refused.
  for (Case c :
       {Case{1, true}, Case{kMaxJsonDepth, true}, Case{kMaxJsonDepth + 1, false}, Case{100000, false}}) {
    SCOPED_TRACE(c.depth);
    rapidjson::Document document;
    std::string error;
    EXPECT_EQ(parseJson(document, nestedArrays(c.depth), error), c.parses);
    if (!c.parses) {
      EXPECT_NE(error.find("nested deeper than 64 levels"), std::string::npos) << error;
    }
  }
}

TEST(Json, ParsesWhatTheDocumentParserDidAndSaysWhereItFails) {
  rapidjson::Document document;
  std::string error;
  // The leading bytes are a UTF-8 byte order mark, which must be skipped and not reported as a
  // syntax error.
  ASSERT_TRUE(parseJson(document, "\xEF\xBB\xBF{\"a\": [1, 2.5, \"x\", null, true]}", error)) << error;
  EXPECT_EQ(document["a"][2].GetString(), std::string("x"));
  EXPECT_FALSE(parseJson(document, "{\"a\": 1} trailing", error));
  EXPECT_NE(error.find("bad JSON at offset"), std::string::npos) << error;
  // The explicit length keeps the NUL inside the text, where a plain C string would end; 10 also
  // counts the literal's own terminator.
  EXPECT_FALSE(parseJson(document, std::string("{\"a\"\0: 1}", 10), error));
  EXPECT_FALSE(parseJson(document, "", error));
}

// Strings of odd lengths between them, as in any file of ours: every value of the parser's pool
// still sits where its type asks, also where a double needs 8 bytes and a pointer has 4.
TEST(Json, EveryValueIsAlignedAsItsTypeAsks) {
  rapidjson::Document document;
  std::string error;
  ASSERT_TRUE(parseJson(
      document, R"({"a": {"bc": [1.5, {"def": 2.5}], "g": {"hi": 3.5, "j": [4.5, "k"]}}, "lmn": 5.5})",
      error))
      << error;
  std::vector<const rapidjson::Value *> values{&document};
  for (std::size_t i = 0; i < values.size(); ++i) {
    const rapidjson::Value &value = *values[i];
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(&value) % alignof(rapidjson::Value), 0u) << "value " << i;
    if (value.IsObject())
      for (const auto &member : value.GetObject())
        values.push_back(&member.value);
    else if (value.IsArray())
      for (const auto &element : value.GetArray())
        values.push_back(&element);
  }
  EXPECT_EQ(values.size(), 12u);
}

using JsonLoaders = EngineTest;

TEST_F(JsonLoaders, EveryLoaderRefusesInputNestedAHundredThousandDeep) {
  TestAssets assets;
  LogCapture log;
  // The image exists, so the sheet's refusal below can't be put down to a missing texture.
  assets.writePng("UI/sheet.png", 4, 4);
  assets.writeFile("UI/deep.json", "{\"root\": " + nestedWidgets(100000) + "}");
  assets.writeFile("UI/arrays.json", "{\"root\": " + nestedArrays(100000) + "}");
  assets.writeFile("UI/sheet.plist",
                   "{\"texture\": \"sheet.png\", \"frames\": " + nestedArrays(100000) + "}");
  EXPECT_EQ(ui::LayoutReader::load("UI/deep.json"), nullptr);
  EXPECT_EQ(ui::LayoutReader::load("UI/arrays.json"), nullptr);
  EXPECT_FALSE(SpriteFrameCache::shared().addSpriteFramesWithFile("UI/sheet.plist"));
  // This loader takes the text itself; the second argument is the name that the logged error
  // carries.
  EXPECT_FALSE(parseArmatureFile("{\"armatures\": " + nestedArrays(100000) + "}", "deep.json"));
  EXPECT_TRUE(log.contains("'UI/deep.json': nested deeper than 64 levels")) << log.lines.size();
  EXPECT_TRUE(log.contains("sheet 'UI/sheet.plist': nested deeper than 64 levels"));
  EXPECT_TRUE(log.contains("'deep.json': nested deeper than 64 levels"));
}

TEST_F(JsonLoaders, ALayoutNestedWithinTheLimitStillLoads) {
  TestAssets assets;
  // 20 wrappers open 40 levels; the leaf and the outer object bring that to 42, under the limit of
  // 64.
  assets.writeFile("UI/nested.json", "{\"root\": " + nestedWidgets(20) + "}");
  EXPECT_NE(ui::LayoutReader::load("UI/nested.json"), nullptr);
}

} // namespace
} // namespace tv::test
