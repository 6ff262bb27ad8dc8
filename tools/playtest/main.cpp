// tavrin-playtest: bots play stages headless through the real game, many runs in parallel
// processes, and the difficulty of each stage comes out as a table, a report and a plot.
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <map>
#include <thread>

#include "engine/base/CommandLine.h"
#include "engine/res/FileUtils.h"
#include "game/progress/QuestItems.h"
#include "game/progress/StageStart.h"
#include "game/progress/UnlockRules.h"
#include "game/stagedata/StageRecords.h"
#include "tools/playtest/Report.h"
#include "tools/playtest/Run.h"

namespace fs = std::filesystem;

namespace {

// The defaults quoted in this text are written out by hand from Args (20 runs, seed 1, greedy,
// folder playtest) and Bot::kPersonThinks, so a default changed there has to be changed here too.
const char *kUsage =
    "Usage: tavrin-playtest [--stages 1:1-13:9 | MAP:STAGE ...] [--bot NAME[,NAME...]] [--runs N]\n"
    "                       [--seed S] [--jobs J] [--think SECONDS] [--out DIR] [--assets DIR]\n"
    "                       [--check] [--compare DIR]\n"
    "Bots (count, random, greedy, lookahead; default greedy) play each stage N times (default 20) headless,\n"
    "J at a time (default: all cores), thinking SECONDS (default 2, as a person) before each move on a\n"
    "time stage. DIR (default playtest) receives playtest.csv, playtest.json, playtest.md and playtest.png.\n"
    "The same seed (default 1) gives the same numbers. --check exits 1 when a difficulty target misses,\n"
    "saying which; --compare DIR shows each stage's change against the playtest.csv in DIR.\n";

// The initial values are the defaults; parseArgs overwrites what the command line names. Empty
// stageSpecs means the whole game to selectStages, empty assets makes main look for a folder, and
// empty compare turns the comparison off.
struct Args {
  std::vector<std::string> stageSpecs;
  std::vector<std::string> bots{"greedy"};
  int runs = 20;
  long seed = 1;
  // hardware_concurrency may return 0 when it cannot tell, and the max turns that into one worker.
  int jobs = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
  std::string out = "playtest";
  std::string assets;
  double think = Bot::kPersonThinks;
  bool check = false;
  std::string compare; // the folder of a table to compare with
  bool help = false, version = false;
};

// True only when strtol consumes the whole text: "12x" stops at the x and fails, while empty text
// needs a test of its own because strtol then also ends at the terminator. A number too large for
// long comes back clamped to LONG_MAX, which the range test refuses for the bounds used here.
// `value` is written even when the result is false.
bool number(const std::string &text, long low, long high, long &value) {
  char *end = nullptr;
  value = std::strtol(text.c_str(), &end, 10);
  return !text.empty() && !*end && value >= low && value <= high;
}

// Empty parts are kept: "a,,b" gives "a", "" and "b", and an empty text gives one empty part. The
// result therefore has at least one element, so selectStages may take its first and last without a
// test.
std::vector<std::string> split(const std::string &text, char by) {
  std::vector<std::string> parts;
  std::size_t start = 0;
  for (std::size_t at; (at = text.find(by, start)) != std::string::npos; start = at + 1)
    parts.push_back(text.substr(start, at - start));
  parts.push_back(text.substr(start));
  return parts;
}

// On false, `error` says why and `args` may be partly filled, so the caller must not go on with
// it. Folders and stage names are not looked up here; main does that once the assets are known.
bool parseArgs(int argc, char **argv, Args &args, std::string &error) {
  static const std::vector<tv::OptionSpec> kSpecs = {
      {"stages", true},  {"bot", true},        {"runs", true},
      {"seed", true},    {"jobs", true},       {"think", true},
      {"check"},         {"out", true},        {"assets", true},
      {"compare", true}, {"help", false, 'h'}, {"version", false, 'V'}};
  tv::CommandLine line;
  if (!tv::parseCommandLine(argc, argv, kSpecs, line, error))
    return false;
  // The words after --stages are more stages or ranges: "--stages 2:1 2:3" as before.
  args.stageSpecs = line.words;
  for (const tv::ParsedOption &option : line.options) {
    const std::string &arg = option.name, &v = option.value;
    long n = 0;
    if (arg == "--stages") {
      // The option's own value goes ahead of the loose words: "--stages 2:1 2:3" leaves 2:3 as a
      // word and becomes 2:1, 2:3.
      args.stageSpecs.insert(args.stageSpecs.begin(), v);
    } else if (arg == "--bot") {
      // The list replaces the default bot instead of adding to it. Each name is checked here,
      // which is what lets main dereference Bot::StyleNamed without a test.
      args.bots = split(v, ',');
      for (const std::string &bot : args.bots)
        if (!Bot::StyleNamed(bot)) {
          error = "--bot: no bot '" + bot + "' (count, random, greedy, lookahead)";
          return false;
        }
    } else if (arg == "--runs" || arg == "--jobs" || arg == "--seed") {
      // Runs and jobs stay within 1 to 100000, so the cast to int below cannot lose digits; the
      // seed may be 0, goes up to 2^40 and stays a long.
      const long high = arg == "--seed" ? 1L << 40 : 100000;
      if (!number(v, arg == "--seed" ? 0 : 1, high, n)) {
        error = arg + " wants a number" + (arg == "--seed" ? "" : " from 1") + ", not '" + v + "'";
        return false;
      }
      if (arg == "--seed")
        args.seed = n;
      else
        (arg == "--runs" ? args.runs : args.jobs) = static_cast<int>(n);
    } else if (arg == "--think") {
      char *end = nullptr;
      args.think = std::strtod(v.c_str(), &end);
      // The range test is written negated so that NaN, which strtod accepts and which fails both
      // comparisons, is refused too.
      if (v.empty() || *end || !(args.think >= 0 && args.think <= 60)) {
        error = "--think wants seconds from 0 to 60, not '" + v + "'";
        return false;
      }
    } else if (arg == "--check") {
      args.check = true;
    } else if (arg == "--out" || arg == "--assets" || arg == "--compare") {
      if (v.empty()) {
        error = arg + " wants a folder";
        return false;
      }
      (arg == "--out" ? args.out : arg == "--assets" ? args.assets : args.compare) = v;
    } else if (arg == "--help") {
      args.help = true;
    } else if (arg == "--version") {
      args.version = true;
    }
  }
  return true;
}

// The stages of the shipped content, in order: map by map, each map's stages in order.
std::vector<std::pair<int, int>> allStages() {
  std::vector<std::pair<int, int>> stages;
  for (int map = 1; map <= kMapCount; ++map) {
    // The loop relies on LoadMapMessage leaving the rows of this map in the global
    // vCheckpointMessageXml, whose size is then the number of stages. The last map stays loaded
    // afterwards.
    LoadMapMessage(map);
    for (std::size_t s = 1; s <= vCheckpointMessageXml.size(); ++s)
      stages.push_back({map, static_cast<int>(s)});
  }
  return stages;
}

bool selectStages(const std::vector<std::string> &specs, std::vector<std::pair<int, int>> &chosen,
                  std::string &error) {
  const std::vector<std::pair<int, int>> all = allStages();
  if (specs.empty()) {
    chosen = all;
    return true;
  }
  for (const std::string &spec : specs) {
    // "2:3" splits into one part, so ends[0] and ends.back() are the same and the range is that
    // single stage. "1:8-2:2" has two ends and runs across the map border in the order of
    // allStages.
    std::vector<std::string> ends = split(spec, '-');
    std::pair<int, int> first, last;
    if (ends.size() > 2 || !ParseMapStage(ends[0], first.first, first.second) ||
        !ParseMapStage(ends.back(), last.first, last.second)) {
      error = "'" + spec + "' is not MAP:STAGE or MAP:STAGE-MAP:STAGE";
      return false;
    }
    auto from = std::find(all.begin(), all.end(), first);
    auto to = std::find(all.begin(), all.end(), last);
    // A reversed range such as 2:3-2:1 has both ends in the list but `to` before `from`, and is
    // refused like an unknown stage.
    if (from == all.end() || to == all.end() || to < from) {
      error = "'" + spec + "' names no stages of the game";
      return false;
    }
    // The `+ 1` takes in the last stage, as insert stops before its end iterator.
    chosen.insert(chosen.end(), from, to + 1);
  }
  return true;
}

// What the unlocking rules ask of three stars: each quest item they need, with the count
// needed and the stages that give it.
std::vector<ThreeStarNeed> progressionNeeds() {
  // Filled over all maps before any rule is read, so that an item needed by one map and given by
  // stages of another still finds them.
  std::map<std::string, std::vector<std::pair<int, int>>> giving;
  for (int map = 1; map <= kMapCount; ++map) {
    LoadMapMessage(map);
    for (std::size_t s = 0; s < vCheckpointMessageXml.size(); ++s)
      if (const QuestItem *item = QuestItemOf(vCheckpointMessageXml[s].iRewardID))
        giving[item->name].push_back({map, static_cast<int>(s + 1)});
  }
  std::map<std::string, int> most; // an item needed by two rules: the larger count
  for (int map = 1; map <= kMapCount; ++map) {
    const MapUnlockRules &rules = UnlockRulesOf(map);
    std::vector<QuestNeed> wanted;
    for (const GatedStage &gated : rules.gatedStages)
      wanted.push_back(gated.need);
    if (rules.nextMap)
      wanted.insert(wanted.end(), rules.nextMap->needs.begin(), rules.nextMap->needs.end());
    // A new entry starts at 0, so the first count replaces it. Two rules asking 3 and 5 of one
    // item give 5, not 8.
    for (const QuestNeed &need : wanted)
      most[need.item] = std::max(most[need.item], need.count);
  }
  std::vector<ThreeStarNeed> needs;
  // The map iterates by item name, which keeps the order of the needs stable; an item that no
  // stage gives gets an empty stage list.
  for (const auto &[item, count] : most)
    needs.push_back({item, count, giving[item]});
  return needs;
}

// The seed of one run: the same for every bot, so that bots meet the same first boards.
long runSeed(long seed, int map, int stage, int run) {
  // The arithmetic is unsigned, so overflow wraps in a defined way. Any change to these constants
  // or steps makes the same --seed play other boards, and tables from before no longer compare run
  // for run.
  uint64_t x =
      static_cast<uint64_t>(seed) * 0x9E3779B97F4A7C15ull + map * 1000003ull + stage * 10007ull + run;
  x ^= x >> 31;
  x *= 0xBF58476D1CE4E5B9ull;
  x ^= x >> 27;
  // Keeping the low 31 bits makes the seed non-negative and at most 2147483647.
  return static_cast<long>(x & 0x7fffffff);
}

std::string clockText(double seconds) {
  // Rounds to the nearest second before splitting, so 59.6 becomes 60 and prints as "1:00", and
  // 125.2 prints as "2:05".
  const int s = static_cast<int>(seconds + 0.5);
  return std::to_string(s / 60) + ":" + (s % 60 < 10 ? "0" : "") + std::to_string(s % 60);
}

// Runs every job in long-lived workers, `jobs` at a time, and collects their outcomes in job order.
std::vector<Outcome> runAll(const std::vector<Job> &work, int jobs, const std::string &assets) {
  // Sized up front so each outcome lands at its job's index, whatever order the workers finish in.
  std::vector<Outcome> outcomes(work.size());
  const bool terminal = isatty(STDERR_FILENO);
  const auto start = std::chrono::steady_clock::now();
  std::size_t done = 0;
  std::map<std::pair<int, int>, int> left; // runs still to finish per stage and bot
  // Map and stage share one number, 3:7 being 3007, which stays unique while a map has fewer than
  // 1000 stages.
  for (const Job &job : work)
    ++left[{job.map * 1000 + job.stage, static_cast<int>(job.style)}];
  // Empties the buffer before playAll starts its processes: a forked process inherits a copy of
  // unwritten output and could print it a second time.
  std::cout.flush();
  auto finished = [&](std::size_t index, const Outcome &outcome) {
    const Job &job = work[index];
    outcomes[index] = outcome;
    ++done;
    // The countdown comes first in the condition so that it happens on a terminal as well. Off a
    // terminal, one line appears when the last run of a stage and bot ends, in place of the bar.
    if (--left[{job.map * 1000 + job.stage, static_cast<int>(job.style)}] == 0 && !terminal)
      std::cout << "played " << job.map << ":" << job.stage << " (" << styleName(job.style) << ")\n"
                << std::flush;
  };
  auto waiting = [&](std::size_t next) {
    if (!terminal || work.empty())
      return;
    const double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // `next` counts the jobs handed out, so the latest one is at next - 1. The clamps keep the
    // index valid: 0 handed out shows job 0, and the full count shows the last job.
    const std::size_t shown = std::min(std::max<std::size_t>(next, 1), work.size()) - 1;
    constexpr int kBar = 30;
    // Whole-number division rounds down, so 15 of 60 jobs fill 7 of the 30 places and the bar is
    // full only when all are done.
    const int filled = static_cast<int>(kBar * done / work.size());
    // The carriage return redraws the same line, and the trailing spaces cover the tail of a
    // slightly longer one. The time left scales the time so far: 10 of 30 jobs in 40 s leave 40 *
    // 20 / 10 = 80 s, "1:20". Before the first job ends there is nothing to divide by, so it is
    // left out.
    std::cerr << "\r[" << std::string(filled, '#') << std::string(kBar - filled, '.') << "] " << done << "/"
              << work.size() << "  playing " << work[shown].map << ":" << work[shown].stage << " ("
              << styleName(work[shown].style) << ")  "
              << (done ? clockText(elapsed * (work.size() - done) / done) + " left" : "") << "   "
              << std::flush;
  };
  playAll(work, jobs, assets, finished, waiting);
  if (terminal)
    std::cerr << "\n";
  return outcomes;
}

} // namespace

int main(int argc, char **argv) {
  Args args;
  std::string error;
  if (!parseArgs(argc, argv, args, error))
    return tv::usageError("tavrin-playtest", error);
  if (args.help) {
    std::cout << kUsage;
    return 0;
  }
  if (args.version) {
    tv::printVersion("tavrin-playtest");
    return 0;
  }
  if (args.assets.empty()) {
    // The built assets: $TAVRIN_ASSETS, else the folder beside this program.
    const char *env = std::getenv("TAVRIN_ASSETS");
    // An empty TAVRIN_ASSETS counts as unset.
    args.assets = env && *env ? env : (fs::canonical("/proc/self/exe").parent_path() / "assets").string();
  }
  if (!fs::is_directory(args.assets)) {
    std::cerr << "tavrin-playtest: no assets in '" << args.assets << "' (use --assets DIR)\n";
    return 2;
  }
  // The path is made absolute so that it does not depend on the working directory later. It has to
  // be added before selectStages, which loads the map data.
  tv::FileUtils::shared().addSearchPath(fs::absolute(args.assets).string());
  std::vector<std::pair<int, int>> stages;
  if (!selectStages(args.stageSpecs, stages, error)) {
    std::cerr << "tavrin-playtest: " << error << "\n";
    return 2;
  }
  std::error_code ec;
  // The error code only keeps this from throwing; the is_directory test that follows decides, and
  // also accepts a folder that was already there.
  fs::create_directories(args.out, ec);
  if (!fs::is_directory(args.out)) {
    std::cerr << "tavrin-playtest: cannot make the folder '" << args.out << "'\n";
    return 2;
  }
  // The table to compare with is read first: a wrong folder costs no playing.
  std::vector<Row> before;
  // Reading now also lets --compare name the same folder as --out: the old rows are in memory
  // before writeOutputs replaces the table.
  if (!args.compare.empty() && !readTable(args.compare + "/playtest.csv", before, error)) {
    std::cerr << "tavrin-playtest: " << error << "\n";
    return 2;
  }
  // Ordered by bot, then stage, then run. The order matters later because outcomes[i] belongs to
  // work[i], both in summarize and in the list of failures.
  std::vector<Job> work;
  for (const std::string &bot : args.bots)
    for (auto [map, stage] : stages)
      for (int run = 0; run < args.runs; ++run)
        work.push_back(
            {map, stage, *Bot::StyleNamed(bot), run, runSeed(args.seed, map, stage, run), args.think});
  std::cout << "Playing " << stages.size() << " stages x " << args.runs << " runs with " << args.bots.size()
            << " bot(s), " << args.jobs << " at a time.\n";
  const auto start = std::chrono::steady_clock::now();
  std::vector<Outcome> outcomes = runAll(work, args.jobs, args.assets);
  const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();

  // Filled by position, so the order must follow the fields of Playtest. The rows are set next,
  // and the comparison fields only with --compare.
  Playtest playtest{args.seed, args.runs, wall, args.jobs, args.think, {}, progressionNeeds(), {}, {}};
  playtest.rows = summarize(work, outcomes);
  if (!args.compare.empty()) {
    playtest.comparedWith = args.compare + "/playtest.csv";
    playtest.changes = compareRows(before, playtest.rows);
    std::cout << "Change against " << playtest.comparedWith << " (! beyond chance):\n";
    for (const std::string &line : playtest.changes)
      std::cout << "  " << line << "\n";
  }
  // Written before failures are counted, so a playtest with failed runs still leaves its report.
  if (!writeOutputs(args.out, playtest, error)) {
    std::cerr << "tavrin-playtest: " << error << "\n";
    return 2;
  }
  double played = 0;
  int failed = 0;
  for (std::size_t i = 0; i < outcomes.size(); ++i) {
    const Outcome &o = outcomes[i];
    // Counts 60 frames as one second of game time, so 5400 frames add 90 s.
    played += o.frames / 60.0;
    failed += !o.ok;
    // Every failed run, with what replays it.
    if (!o.ok)
      std::cerr << "failed: " << work[i].map << ":" << work[i].stage << " " << styleName(work[i].style)
                << " think=" << work[i].think << " seed " << work[i].seed << ": " << o.error << "\n";
  }
  std::cout << "Played " << work.size() << " runs (" << static_cast<long>(played) << " s of game time) in "
            << clockText(wall) << " on " << args.jobs
            << " workers: " << static_cast<long>(played / wall / args.jobs)
            << " game seconds per wall second per worker.\n"
            << "Wrote " << args.out << "/playtest.{csv,json,md,png}\n";
  if (failed)
    std::cerr << "tavrin-playtest: " << failed << " run(s) failed; see the report\n";
  int missed = 0;
  if (args.check)
    for (const std::string &line : checkTargets(playtest.rows, playtest.needs))
      if (line.starts_with("misses: ")) {
        std::cerr << "tavrin-playtest: target " << line << "\n";
        ++missed;
      }
  if (args.check)
    std::cout << (missed ? "Check: " + std::to_string(missed) + " target(s) missed.\n"
                         : "Check: every target holds.\n");
  // Exit status 1 means a run failed, with or without --check, or a checked target missed; the
  // setup and writing errors above return 2.
  return failed || missed ? 1 : 0;
}
