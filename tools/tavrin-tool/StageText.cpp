// One stage in words or JSON from the stage data: colours, limit, goals, obstacles, enemies,
// star scores, rewards, character, dialogue and tutorial.
#include "tools/tavrin-tool/StageText.h"

#include <rapidjson/prettywriter.h>
#include <rapidjson/stringbuffer.h>
#include <tinyxml.h>

#include <cstdio>
#include <map>
#include <vector>

#include "engine/res/FileUtils.h"
#include "game/progress/QuestItems.h"
#include "game/stagedata/StageRecords.h"
#include "game/stagedata/StageRows.h"
#include "game/stagedata/XmlDepth.h"

namespace {

using Attributes = std::map<std::string, std::string>;

// The rows of key `key` in an XML file under "xml/", each its attributes.
std::vector<Attributes> rowsOf(const char *file, int key) {
  // Stays empty when the file is missing, does not parse or has no "resources" root, so a caller
  // sees no rows instead of an error and the text in `problem` is dropped.
  std::vector<Attributes> rows;
  TiXmlDocument doc;
  std::string problem;
  if (!parseXml(doc, tv::FileUtils::shared().getStringFromFile(file).value_or(""), TIXML_ENCODING_UTF8, file,
                problem))
    return rows;
  const TiXmlElement *root = doc.FirstChildElement("resources");
  for (const TiXmlElement *e = root ? root->FirstChildElement() : nullptr; e; e = e->NextSiblingElement()) {
    // The key is the element's own text, not an attribute. GetText returns null for an element
    // without text, which must be ruled out before atoi.
    if (!e->GetText() || std::atoi(e->GetText()) != key)
      continue;
    Attributes row;
    for (const TiXmlAttribute *a = e->FirstAttribute(); a; a = a->Next())
      row[a->Name()] = a->Value();
    rows.push_back(std::move(row));
  }
  return rows;
}

// In order of kind, starting at kind 23; a new name needs the range tests in enemyName and
// goalText widened with it.
const char *const kEnemyNames[] = {"shadow imp", "sand monster", "rock golem", "imp", "shield monster"};

// Kind 24 is entry 24 - 23 = 1, so a count of 1 gives "sand monster" and 3 gives "sand monsters".
std::string enemyName(int kind, int count) {
  std::string name = kind >= 23 && kind <= 27 ? kEnemyNames[kind - 23] : "enemy " + std::to_string(kind);
  return count == 1 ? name : name + "s";
}

// A goal in words: "18 gems of colour 2", "2 stones", "at most 39 gems of colour 1".
std::string goalText(int kind, int count) {
  // The sign of the count carries meaning: a negative one is a limit instead of something to
  // collect. The words use the size, and the sign is looked at again at the end.
  const int n = count < 0 ? -count : count;
  std::string what;
  if (kind >= 0 && kind <= 6)
    what = std::to_string(n) + (n == 1 ? " gem" : " gems") + " of colour " + std::to_string(kind + 1);
  else if (kind == 20)
    what = std::to_string(n) + (n == 1 ? " stone" : " stones");
  else if (kind == 21)
    what = std::to_string(n) + (n == 1 ? " wooden block" : " wooden blocks");
  else if (kind == 22)
    what = std::to_string(n) + (n == 1 ? " chained gem" : " chained gems");
  else if (kind >= 23 && kind <= 27)
    what = std::to_string(n) + " " + enemyName(kind, n);
  else
    what = std::to_string(n) + " of kind " + std::to_string(kind) + ", which nothing counts";
  // Kind 0 with count -39 gives "lost when the 39th gem of colour 1 is removed", as colours are
  // numbered from 1 and kinds from 0. Other kinds with a negative count get "limit of", such as
  // "limit of 5 stones" for kind 20 and -5.
  if (count < 0 && kind >= 0 && kind <= 6)
    return "lost when the " + std::to_string(n) + "th gem of colour " + std::to_string(kind + 1) +
           " is removed";
  return count < 0 ? "limit of " + what : what;
}

// One number holds two sorts of reward: below 10 it is gold, from 10 on the tens are bullets. So 5
// is "5 gold", 10 is "1 bullet" and 30 is "3 bullets".
std::string threeStarReward(int value) {
  if (value >= 10)
    return std::to_string(value / 10) + (value / 10 == 1 ? " bullet" : " bullets");
  return std::to_string(value) + " gold";
}

struct Line {
  std::string speaker, text;
  bool closing;
};

struct Page {
  std::string title, caption, picture;
};

// What both printers work from, so that text and JSON tell the same facts. The two records are
// copies and stay valid when another map is loaded into the global tables. A tutorial of 0 means
// none.
struct StageView {
  int map, stage;
  CHECKPOINTMESSAGE cp;
  STEPMESSAGE step;
  std::vector<std::pair<int, int>> goals; // kind, count
  std::string questItem;
  std::vector<Line> lines;
  int tutorial = 0;
  std::vector<Page> pages;
};

// Needs the map loaded with LoadMapMessage and a stage from 1 up to its number of rows, since it
// indexes the global tables with stage - 1 unchecked; PrintStage sees to both.
StageView viewOf(int map, int stage) {
  StageView v{map, stage, vCheckpointMessageXml[stage - 1], vStepMessageXml[stage - 1], {}, "", {}, 0, {}};
  const int kinds[3] = {v.step.iTaskType1, v.step.iTaskType2, v.step.iTaskType3};
  const int counts[3] = {v.step.iTaskNum1, v.step.iTaskNum2, v.step.iTaskNum3};
  // A stage with a time limit gets no goals, whatever its step record holds. In a step stage, -1
  // marks an unused slot, so the goals listed may be fewer than three.
  for (int k = 0; k < 3 && v.cp.iTime == 0; ++k)
    if (kinds[k] != -1)
      v.goals.push_back({kinds[k], counts[k]});
  if (const QuestItem *item = QuestItemOf(v.cp.iRewardID))
    v.questItem = item->name;
  // Speaker 10 is preset, and a row with that ID in story_id.xml would replace the name.
  std::map<std::string, std::string> names{{"10", "narrator"}};
  for (const Attributes &row : rowsOf("xml/story_id.xml", 0))
    names[row.count("ID") ? row.at("ID") : ""] = row.count("str") ? row.at("str") : "";
  for (Attributes &row : rowsOf("xml/juqing.xml", map))
    if (row["ID"] == std::to_string(stage)) {
      // The reference stays good while row["strc"] and row["strb"] may add entries, because
      // inserting into a std::map does not move the others. A speaker without a name is shown by
      // number, such as "speaker 12".
      const std::string &speaker = row["stra"];
      v.lines.push_back(
          {names.count(speaker) ? names[speaker] : "speaker " + speaker, row["strc"], row["strb"] == "1"});
    }
  // The tutorial shown after the opening dialogue: map 1 by stage, maps 3 and 4 after 15 and 20.
  v.tutorial = map == 1 ? stage : map == 3 ? stage + 15 : map == 4 ? stage + 20 : 0;
  for (Attributes &row : rowsOf("xml/study.xml", v.tutorial))
    v.pages.push_back({row["stra"], row["strb"], row["str"]});
  // The number above is only computed from map and stage, such as 3:2 giving 17; without pages for
  // it in study.xml the stage has no tutorial.
  if (v.pages.empty())
    v.tutorial = 0;
  return v;
}

// The map's table must still be loaded, because the heading takes the number of stages from it,
// and MapTableName must not be null for this map.
void printText(const StageView &v) {
  const CHECKPOINTMESSAGE &c = v.cp;
  std::printf("Stage %d:%d (%s, stage %d of %zu)\n", v.map, v.stage, MapTableName(v.map), v.stage,
              vCheckpointMessageXml.size());
  std::printf("  colours     %d (gems 1..%d)\n", c.iColorNum, c.iColorNum);
  if (c.iTime)
    std::printf("  limit       %d seconds; won with the one-star score\n", c.iTime);
  else
    std::printf("  limit       %d steps\n", v.step.iStep);
  for (std::size_t i = 0; i < v.goals.size(); ++i)
    std::printf("  goal %zu      %s\n", i + 1, goalText(v.goals[i].first, v.goals[i].second).c_str());
  std::string obstacles;
  // Puts a comma before each obstacle but the first, so the pieces can be added in any
  // combination.
  auto add = [&](const std::string &what) { obstacles += (obstacles.empty() ? "" : ", ") + what; };
  if (c.iStone)
    add("stones");
  if (c.iWood)
    add("wooden blocks");
  if (c.iChain)
    add(std::to_string(c.iChain) + " chained gems");
  std::printf("  obstacles   %s\n", obstacles.empty() ? "none" : obstacles.c_str());
  if (c.iEnemyType)
    std::printf("  enemies     %d %s (kind %d)\n", c.iEnemyNum, enemyName(c.iEnemyType, c.iEnemyNum).c_str(),
                c.iEnemyType);
  else
    std::printf("  enemies     none\n");
  std::printf("  stars       %d / %d / %d\n", c.iOneStarScore, c.iTwoStarScore, c.iThreeStarScore);
  std::printf("  quest item  %s\n",
              v.questItem.empty() ? "none" : (v.questItem + ", on the first three stars").c_str());
  // The percentage is the stored odds plus one, held to 100: 29 prints as 30%, and both 99 and 100
  // print as 100%. printJson repeats the sum for box_chance, so the two must change together.
  std::printf("  rewards     first three stars: %s and a stamina point; reward box %d%% of the time\n",
              threeStarReward(v.step.iThreeStarReward).c_str(), std::min(100, c.iRewardOdds + 1));
  std::printf("  character   CH0%d\n", v.step.iPeople + 1);
  std::printf("  dialogue    %zu lines\n", v.lines.size());
  for (const Line &line : v.lines)
    std::printf("    %s %s: %s\n", line.closing ? "end  " : "start", line.speaker.c_str(), line.text.c_str());
  if (v.tutorial) {
    std::printf("  tutorial    %d, %zu pages\n", v.tutorial, v.pages.size());
    for (const Page &page : v.pages)
      std::printf("    %s: %s\n", page.title.c_str(), page.caption.c_str());
  } else {
    std::printf("  tutorial    none\n");
  }
}

// Builds the whole document in memory and prints it once at the end. The writer expects a key
// before each value inside an object, which the two helpers below keep together.
void printJson(const StageView &v) {
  const CHECKPOINTMESSAGE &c = v.cp;
  rapidjson::StringBuffer text;
  rapidjson::PrettyWriter<rapidjson::StringBuffer> json(text);
  auto number = [&](const char *key, int value) {
    json.Key(key);
    json.Int(value);
  };
  auto string = [&](const char *key, const std::string &value) {
    json.Key(key);
    json.String(value.c_str());
  };
  json.StartObject();
  number("map", v.map);
  number("stage", v.stage);
  string("table", MapTableName(v.map));
  number("colours", c.iColorNum);
  string("limit", c.iTime ? "time" : "steps");
  // The key changes with the sort of limit: a reader looks at "limit" first and then finds either
  // "seconds" or "steps".
  number(c.iTime ? "seconds" : "steps", c.iTime ? c.iTime : v.step.iStep);
  json.Key("goals");
  json.StartArray();
  // Kind and count go out as stored, so a limit keeps its negative count here, while the text puts
  // it in words.
  for (auto [kind, count] : v.goals) {
    json.StartObject();
    number("kind", kind);
    number("count", count);
    string("text", goalText(kind, count));
    json.EndObject();
  }
  json.EndArray();
  json.Key("stones");
  json.Bool(c.iStone != 0);
  json.Key("wood");
  json.Bool(c.iWood != 0);
  number("chains", c.iChain);
  json.Key("enemies");
  // Written for a stage without enemies too, where kind is 0.
  json.StartObject();
  number("kind", c.iEnemyType);
  number("count", c.iEnemyNum);
  json.EndObject();
  json.Key("stars");
  json.StartArray();
  for (int score : {c.iOneStarScore, c.iTwoStarScore, c.iThreeStarScore})
    json.Int(score);
  json.EndArray();
  string("quest_item", v.questItem);
  string("three_star_reward", threeStarReward(v.step.iThreeStarReward));
  number("box_chance", std::min(100, c.iRewardOdds + 1));
  string("character", "CH0" + std::to_string(v.step.iPeople + 1));
  json.Key("dialogue");
  json.StartArray();
  for (const Line &line : v.lines) {
    json.StartObject();
    string("moment", line.closing ? "end" : "start");
    string("speaker", line.speaker);
    string("text", line.text);
    json.EndObject();
  }
  json.EndArray();
  number("tutorial", v.tutorial);
  json.Key("pages");
  json.StartArray();
  for (const Page &page : v.pages) {
    json.StartObject();
    string("title", page.title);
    string("caption", page.caption);
    string("picture", page.picture);
    json.EndObject();
  }
  json.EndArray();
  json.EndObject();
  std::printf("%s\n", text.GetString());
}

} // namespace

// Both checks come before any output, so on false nothing has been printed and `error` holds the
// reason. The map is checked first, since the printers pass its table name on as a plain C string.
bool PrintStage(int map, int stage, bool json, std::string &error) {
  if (!MapTableName(map)) {
    error = "there is no map " + std::to_string(map) + " (maps are 1..13)";
    return false;
  }
  // An empty string means the rows can be read.
  if (std::string problem = StageRowsProblem(map, stage); !problem.empty()) {
    error = "stage " + std::to_string(map) + ":" + std::to_string(stage) + " cannot be read: " + problem;
    return false;
  }
  // Fills the global tables that viewOf and printText read, so it has to come before both.
  LoadMapMessage(map);
  StageView view = viewOf(map, stage);
  if (json)
    printJson(view);
  else
    printText(view);
  return true;
}
