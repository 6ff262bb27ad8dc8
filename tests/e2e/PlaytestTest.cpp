// The playtest tool on a few stages: its outputs are well-formed and a seed repeats them.
#include <gtest/gtest.h>

#include <rapidjson/document.h>

#include <fstream>
#include <sstream>
#include <string>

#include "tests/support/EngineTest.h"
#include "tests/support/RunProgram.h"

namespace {

using tv::test::ProgramRun;

// The arguments are pasted unquoted into one command line, so the shell splits them at spaces and
// a path passed in must hold none. Input comes from /dev/null, so the tool can never wait on a
// terminal. The caller gets the exit status and the output, and judges both itself.
ProgramRun playtest(const std::string &args) {
  return tv::test::runProgram(std::string(TAVRIN_BINARY_DIR) +
                              "/tavrin-playtest --assets " TAVRIN_BINARY_DIR "/assets " + args +
                              " < /dev/null");
}

TEST(PlaytestTest, WritesTheTableTheReportAndThePlot) {
  // This folder is the reference for both later runs: the second run's table is compared with it,
  // and the third reads it through --compare. It must outlive them.
  tv::test::TempDir out;
  // A step stage and a time stage of the first map, two bots, two runs each.
  const std::string args =
      "--stages 1:1 1:4 --bot random,greedy --runs 2 --jobs 2 --seed 7 --out " + out.path();
  ProgramRun run = playtest(args);
  ASSERT_EQ(run.status, 0) << run.output;
  EXPECT_NE(run.output.find("played 1:4 (greedy)"), std::string::npos) << run.output; // plain lines, no bar
  // A bar redrawn in place would return to the line's start with a carriage return.
  EXPECT_EQ(run.output.find('\r'), std::string::npos);

  std::istringstream csv(tv::test::fileContents(out.path() + "/playtest.csv"));
  std::string line;
  ASSERT_TRUE(std::getline(csv, line));
  EXPECT_EQ(line.rfind("map,stage,bot,kind,runs,failed,wins,win_rate,", 0), 0u) << line;
  std::vector<std::string> rows;
  while (std::getline(csv, line))
    rows.push_back(line);
  // Two stages by two bots give four rows, since the two runs of a pair are summed up in one. An
  // assertion, because rows[0] and rows[3] are read next.
  ASSERT_EQ(rows.size(), 4u);
  // The order is fixed: stage first, then bot as listed in --bot, so 1:1 random comes first and
  // 1:4 greedy last. The "2,0" is two runs, none failed.
  EXPECT_EQ(rows[0].rfind("1,1,random,steps,2,0,", 0), 0u) << rows[0];
  EXPECT_EQ(rows[3].rfind("1,4,greedy,time,2,0,", 0), 0u) << rows[3];
  // Sixteen commas make seventeen columns. The count knows nothing of quoting, so a comma inside a
  // field would fail it too.
  for (const std::string &row : rows)
    EXPECT_EQ(std::count(row.begin(), row.end(), ','), 16) << row;

  rapidjson::Document json;
  json.Parse(tv::test::fileContents(out.path() + "/playtest.json").c_str());
  ASSERT_FALSE(json.HasParseError());
  ASSERT_TRUE(json["stages"].IsArray());
  ASSERT_EQ(json["stages"].Size(), 4u);
  for (const rapidjson::Value &stage : json["stages"].GetArray()) {
    const double rate = stage["win_rate"].GetDouble();
    EXPECT_TRUE(rate >= 0 && rate <= 100) << rate;
    EXPECT_GT(stage["frames_mean"].GetDouble(), 0);
    const double threeStars = stage["three_star_rate"].GetDouble();
    // A three-star run is also a win, so this rate is bounded by the win rate and not by 100.
    EXPECT_TRUE(threeStars >= 0 && threeStars <= rate) << threeStars;
    // Equal is allowed, as two runs may well score the same.
    EXPECT_LE(stage["score_percentiles"]["10"].GetInt(), stage["score_percentiles"]["90"].GetInt());
  }

  const std::string report = tv::test::fileContents(out.path() + "/playtest.md");
  EXPECT_NE(report.find("## Targets (greedy bot)"), std::string::npos);
  EXPECT_NE(report.find("| 1:4 | greedy | time |"), std::string::npos) << report;
  // A PNG starts with the byte 0x89, so the letters are at offsets 1 to 3.
  EXPECT_EQ(tv::test::fileContents(out.path() + "/playtest.png").substr(1, 3), "PNG");

  // The same seed plays the same games, whatever the number of workers.
  tv::test::TempDir again;
  ProgramRun second =
      playtest("--stages 1:1 1:4 --bot random,greedy --runs 2 --jobs 1 --seed 7 --out " + again.path());
  ASSERT_EQ(second.status, 0) << second.output;
  // The tables must match byte for byte, so nothing that varies between runs, such as elapsed time
  // or the output folder, can go in the CSV.
  EXPECT_EQ(tv::test::fileContents(again.path() + "/playtest.csv"),
            tv::test::fileContents(out.path() + "/playtest.csv"));

  // Against the first table every stage is unchanged.
  tv::test::TempDir third;
  ProgramRun compared = playtest("--stages 1:1 1:4 --bot random,greedy --runs 2 --seed 7 --compare " +
                                 out.path() + " --out " + third.path());
  ASSERT_EQ(compared.status, 0) << compared.output;
  for (const char *line : {"Change against ", "\n  1:1 random: win ", "\n  1:4 greedy: win "})
    EXPECT_NE(compared.output.find(line), std::string::npos) << line << "\n" << compared.output;
  EXPECT_EQ(compared.output.find(" !)"), std::string::npos) << compared.output;
  EXPECT_NE(tv::test::fileContents(third.path() + "/playtest.md").find("## Change against "),
            std::string::npos);
}

// A bot that thinks as long as the stage lasts makes one move and loses: --check fails,
// naming the targets missed; without the long thought it makes many moves.
TEST(PlaytestTest, CheckFailsWhenATargetMissesAndThinkingCostsMoves) {
  tv::test::TempDir slow, quick;
  ProgramRun run = playtest("--stages 1:4 --runs 2 --think 60 --check --out " + slow.path());
  // Missed targets exit with 1, while refused arguments exit with 2, as the last test checks.
  EXPECT_EQ(run.status, 1) << run.output;
  EXPECT_NE(run.output.find("tavrin-playtest: target misses: the first map's stages at 80% or more (1:4 0%)"),
            std::string::npos)
      << run.output;
  EXPECT_NE(run.output.find("target(s) missed"), std::string::npos) << run.output;
  // Without --check the status is 0 whatever the bot wins.
  ASSERT_EQ(playtest("--stages 1:4 --runs 2 --think 0 --out " + quick.path()).status, 0);
  rapidjson::Document thoughtful, hasty;
  thoughtful.Parse(tv::test::fileContents(slow.path() + "/playtest.json").c_str());
  hasty.Parse(tv::test::fileContents(quick.path() + "/playtest.json").c_str());
  ASSERT_FALSE(thoughtful.HasParseError() || hasty.HasParseError());
  EXPECT_LE(thoughtful["stages"][0]["moves_mean"].GetDouble(), 1);
  EXPECT_GT(hasty["stages"][0]["moves_mean"].GetDouble(), 5);
  EXPECT_EQ(thoughtful["think"].GetDouble(), 60);
}

TEST(PlaytestTest, RefusesBadArgumentsSayingWhy) {
  // Near pairs take different paths: "14:1" parses but matches no stage, while "one" does not
  // parse; "--compare" lacks a value, while "--compare=" has an empty one. The range 1:2-1:1 runs
  // backwards and so is empty.
  const struct {
    const char *args, *says;
  } cases[] = {
      {"--bot clever", "no bot 'clever'"},
      {"--runs 0", "--runs wants a number from 1"},
      {"--stages 1:2-1:1", "names no stages"},
      {"--stages 14:1", "names no stages"},
      {"--stages one", "is not MAP:STAGE"},
      {"--frobnicate", "unknown option '--frobnicate'"},
      {"--think -1", "--think wants seconds"},
      {"--compare", "--compare needs a value"},
      {"--compare=", "--compare wants a folder"},
      {"--stages 1:1 --compare /nonexistent", "cannot read the table '/nonexistent/playtest.csv'"},
  };
  for (const auto &c : cases) {
    ProgramRun run = playtest(c.args);
    // Expectations, not assertions, so one wrong case does not hide those after it.
    EXPECT_EQ(run.status, 2) << c.args;
    EXPECT_NE(run.output.find(c.says), std::string::npos) << c.args << ": " << run.output;
  }
}

} // namespace
