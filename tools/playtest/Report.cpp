/*
 * Turns the outcomes of single runs into figures per stage and bot, judges the greedy bot's
 * figures against fixed targets and writes the results as CSV, JSON, Markdown and a plot.
 * summarize folds each outcome into the row of its bot, map and stage; checkTargets and
 * writeOutputs then only read those rows. The order of the rows carries meaning: the targets take
 * a map's first and last stage from it, and the plot begins a new curve where the bot changes.
 */
#include "tools/playtest/Report.h"

#include <rapidjson/prettywriter.h>
#include <rapidjson/stringbuffer.h>

#include <array>
#include <cmath>
#include <fstream>
#include <map>
#include <sstream>

#include "tools/playtest/Plot.h"

namespace {

// Targets of the greedy bot's win rate, in per cent.
constexpr double kLowest = 15, kHighest = 98, kFirstMapLowest = 80, kMapRise = 15;

// Keeps running sums, so mean and spread come out without storing the single values.
struct Stats {
  double sum = 0, squares = 0;
  int n = 0;
  void add(double x) {
    sum += x;
    squares += x * x;
    ++n;
  }
  double mean() const { return n ? sum / n : 0; }
  // Sample standard deviation from the sums: the values 2 and 4 give (20 - 36 / 2) / 1 = 2, whose
  // root is about 1.41. A single value gives 0. The max catches a tiny negative left by rounding,
  // which sqrt would turn into NaN.
  double sd() const { return n > 1 ? std::sqrt(std::max(0.0, (squares - sum * sum / n) / (n - 1))) : 0; }
};

std::string fixed(double x, int digits = 1) {
  std::ostringstream out;
  out.setf(std::ios::fixed);
  out.precision(digits);
  out << x;
  return out.str();
}

std::string stageName(const Row &row) {
  return std::to_string(row.map) + ":" + std::to_string(row.stage);
}

// The pointers lead into `rows`, so they hold only while that vector lives and is not resized.
std::vector<const Row *> rowsOf(const std::vector<Row> &rows, const std::string &bot) {
  std::vector<const Row *> chosen;
  for (const Row &row : rows)
    if (row.bot == bot)
      chosen.push_back(&row);
  return chosen;
}

// An empty list means the target holds. The misses "1:2 75%" and "1:3 70%" are appended as "(1:2
// 75%, 1:3 70%)".
std::string verdict(const std::string &target, const std::vector<std::string> &misses) {
  if (misses.empty())
    return "holds: " + target;
  std::string line = "misses: " + target + " (";
  for (std::size_t i = 0; i < misses.size(); ++i)
    line += (i ? ", " : "") + misses[i];
  return line + ")";
}

// The columns must stay in the order in which writeOutputs writes a row's fields.
const char *kCsvHeader = "map,stage,bot,kind,runs,failed,wins,win_rate,moves_mean,moves_sd,seconds_mean,"
                         "seconds_sd,score_mean,stars_mean,shuffles_mean,frames_mean";

} // namespace

// outcomes[i] must belong to work[i], and there must be at least as many outcomes as jobs.
std::vector<Row> summarize(const std::vector<Job> &work, const std::vector<Outcome> &outcomes) {
  std::vector<Row> rows;
  // Leads from style, map and stage to a position that is valid in both rows and stats; the two
  // grow together.
  std::map<std::tuple<int, int, int>, std::size_t> index;
  std::vector<std::array<Stats, 6>> stats;
  for (std::size_t i = 0; i < work.size(); ++i) {
    const Job &job = work[i];
    const Outcome &o = outcomes[i];
    // Inserts only when the key is new, with rows.size() as the position of the row about to be
    // added. Otherwise `at` leads to the row that earlier runs of this stage and bot share.
    auto [at, added] = index.try_emplace({static_cast<int>(job.style), job.map, job.stage}, rows.size());
    if (added) {
      rows.emplace_back();
      rows.back().map = job.map, rows.back().stage = job.stage, rows.back().bot = styleName(job.style);
      stats.emplace_back();
    }
    Row &row = rows[at->second];
    ++row.runs;
    // A failed run counts in runs and failed but adds nothing to the means. Only the first reason
    // is kept, together with the seed of that run.
    if (!o.ok) {
      ++row.failed;
      if (row.error.empty())
        row.error = "seed " + std::to_string(job.seed) + ": " + o.error;
      continue;
    }
    row.timeStage = o.timeStage;
    row.wins += o.won;
    std::array<Stats, 6> &s = stats[at->second];
    // This order is the meaning of s[0] to s[5] where the means are read below.
    const double values[6] = {static_cast<double>(o.moves),    o.seconds,
                              static_cast<double>(o.score),    static_cast<double>(o.stars),
                              static_cast<double>(o.shuffles), static_cast<double>(o.frames)};
    for (int k = 0; k < 6; ++k)
      s[k].add(values[k]);
  }
  for (std::size_t r = 0; r < rows.size(); ++r) {
    Row &row = rows[r];
    const std::array<Stats, 6> &s = stats[r];
    // Failed runs do not lower the rate: 20 runs with 2 failed and 9 wins give 9 of 18, which is
    // 50%. When every run failed, the rate is 0.
    const int played = row.runs - row.failed;
    row.winRate = played ? 100.0 * row.wins / played : 0;
    row.movesMean = s[0].mean(), row.movesSd = s[0].sd();
    row.secondsMean = s[1].mean(), row.secondsSd = s[1].sd();
    row.scoreMean = s[2].mean(), row.starsMean = s[3].mean();
    row.shufflesMean = s[4].mean(), row.framesMean = s[5].mean();
  }
  return rows;
}

// Gathers the misses of each target in a list of its own, and verdict turns each list into one
// line. Without greedy rows a single line says so, as there is nothing to judge.
std::vector<std::string> checkTargets(const std::vector<Row> &rows) {
  const std::vector<const Row *> greedy = rowsOf(rows, "greedy");
  if (greedy.empty())
    return {"no greedy runs: the targets are the greedy bot's"};
  std::vector<std::string> outOfBand, firstMap, flatMaps, noSawTooth, randomBetter;
  std::map<int, std::pair<const Row *, const Row *>> ends; // each map's first and last stage played
  for (const Row *row : greedy) {
    // Exactly 15% and 98% are still within the band. The exact rate is compared but a rounded one
    // printed, so 14.6 is a miss that reads "15%".
    if (row->winRate < kLowest || row->winRate > kHighest)
      outOfBand.push_back(stageName(*row) + " " + fixed(row->winRate, 0) + "%");
    if (row->map == 1 && row->winRate < kFirstMapLowest)
      firstMap.push_back(stageName(*row) + " " + fixed(row->winRate, 0) + "%");
    // A new entry starts as two null pointers: first is set once, last by each row of the map.
    // This relies on the rows coming in stage order.
    auto &[first, last] = ends[row->map];
    if (!first)
      first = row;
    last = row;
  }
  const Row *previousLast = nullptr;
  // std::map goes through the maps by ascending number, whatever order the rows had, and the
  // comparison with the previous map needs that.
  for (auto &[map, end] : ends) {
    auto [first, last] = end;
    // kMapRise is the fall in win rate asked for across a map: a first stage at 90% asks for 75%
    // or less at the last. A map with only one stage played is left out.
    if (first != last && last->winRate > first->winRate - kMapRise)
      flatMaps.push_back("map " + std::to_string(map) + " " + fixed(first->winRate, 0) + "% to " +
                         fixed(last->winRate, 0) + "%");
    // Only a map numbered exactly one higher is compared, so map 3 is not held against map 1 when
    // map 2 was not played. An equal rate is a miss too.
    if (previousLast && previousLast->map == map - 1 && first->winRate <= previousLast->winRate)
      noSawTooth.push_back("map " + std::to_string(map) + " starts at " + fixed(first->winRate, 0) +
                           "% after " + fixed(previousLast->winRate, 0) + "%");
    previousLast = last;
  }
  // Rows are paired by map and stage; a stage that only one of the two bots played is passed over.
  const std::vector<const Row *> random = rowsOf(rows, "random");
  for (const Row *r : random)
    for (const Row *g : greedy)
      if (g->map == r->map && g->stage == r->stage && r->winRate > g->winRate)
        randomBetter.push_back(stageName(*r) + " " + fixed(r->winRate, 0) + "% > " + fixed(g->winRate, 0) +
                               "%");
  // These texts repeat the values of kLowest, kHighest, kFirstMapLowest and kMapRise, so a changed
  // constant needs its text changed as well.
  std::vector<std::string> lines = {
      verdict("every stage's win rate between 15% and 98%", outOfBand),
      verdict("the first map's stages at 80% or more", firstMap),
      verdict("each map's last stage at least 15 points below its first", flatMaps),
      verdict("each map starts easier than the previous one ended", noSawTooth),
  };
  lines.push_back(random.empty() ? "not checked: random never above greedy (no random runs)"
                                 : verdict("no stage won more often by random than by greedy", randomBetter));
  return lines;
}

bool writeOutputs(const std::string &dir, const Playtest &playtest, std::string &error) {
  const std::vector<Row> &rows = playtest.rows;
  // The folder must exist already, as ofstream does not create one.
  std::ofstream csv(dir + "/playtest.csv");
  csv << kCsvHeader << "\n";
  for (const Row &r : rows)
    csv << r.map << ',' << r.stage << ',' << r.bot << ',' << (r.timeStage ? "time" : "steps") << ',' << r.runs
        << ',' << r.failed << ',' << r.wins << ',' << fixed(r.winRate) << ',' << fixed(r.movesMean) << ','
        << fixed(r.movesSd) << ',' << fixed(r.secondsMean) << ',' << fixed(r.secondsSd) << ','
        << fixed(r.scoreMean, 0) << ',' << fixed(r.starsMean, 2) << ',' << fixed(r.shufflesMean, 2) << ','
        << fixed(r.framesMean, 0) << "\n";

  rapidjson::StringBuffer text;
  rapidjson::PrettyWriter<rapidjson::StringBuffer> json(text);
  json.StartObject();
  json.Key("seed");
  json.Int64(playtest.seed);
  json.Key("runs");
  json.Int(playtest.runs);
  json.Key("stages");
  json.StartArray();
  for (const Row &r : rows) {
    json.StartObject();
    json.Key("map");
    json.Int(r.map);
    json.Key("stage");
    json.Int(r.stage);
    json.Key("bot");
    json.String(r.bot.c_str());
    json.Key("kind");
    json.String(r.timeStage ? "time" : "steps");
    const std::pair<const char *, double> numbers[] = {{"runs", r.runs},
                                                       {"failed", r.failed},
                                                       {"wins", r.wins},
                                                       {"win_rate", r.winRate},
                                                       {"moves_mean", r.movesMean},
                                                       {"moves_sd", r.movesSd},
                                                       {"seconds_mean", r.secondsMean},
                                                       {"seconds_sd", r.secondsSd},
                                                       {"score_mean", r.scoreMean},
                                                       {"stars_mean", r.starsMean},
                                                       {"shuffles_mean", r.shufflesMean},
                                                       {"frames_mean", r.framesMean}};
    // One loop writes counts and means alike as doubles rounded to two decimals: 66.6667 becomes
    // 66.67, and a count of 20 appears as 20.0.
    for (auto [key, value] : numbers) {
      json.Key(key);
      json.Double(std::round(value * 100) / 100);
    }
    if (!r.error.empty()) {
      json.Key("error");
      json.String(r.error.c_str());
    }
    json.EndObject();
  }
  json.EndArray();
  json.EndObject();
  std::ofstream(dir + "/playtest.json") << text.GetString() << "\n";

  std::ofstream md(dir + "/playtest.md");
  md << "# Playtest\n\n"
     << playtest.runs << " runs per stage and bot, seed " << playtest.seed << ".\n\n"
     << "![difficulty curve](playtest.png)\n\n## Targets (greedy bot)\n\n";
  for (const std::string &line : checkTargets(rows))
    md << "- " << line << "\n";
  md << "\n## Stages\n\n| stage | bot | kind | win % | moves | seconds | score | stars | shuffles | failed "
        "|\n"
     << "|---|---|---|---|---|---|---|---|---|---|\n";
  for (const Row &r : rows)
    md << "| " << stageName(r) << " | " << r.bot << " | " << (r.timeStage ? "time" : "steps") << " | "
       << fixed(r.winRate, 0) << " | " << fixed(r.movesMean) << " ± " << fixed(r.movesSd) << " | "
       << fixed(r.secondsMean) << " ± " << fixed(r.secondsSd) << " | " << fixed(r.scoreMean, 0) << " | "
       << fixed(r.starsMean, 2) << " | " << fixed(r.shufflesMean, 2) << " | " << r.failed
       << (r.error.empty() ? "" : " (" + r.error + ")") << " |\n";

  std::vector<int> maps;
  std::vector<Curve> curves;
  for (const Row &r : rows) {
    // Rows must come bot by bot: each change of name starts another curve, even for a bot seen
    // before.
    if (curves.empty() || curves.back().bot != r.bot)
      curves.push_back({r.bot, {}});
    curves.back().winRate.push_back(r.winRate);
    // The first curve alone supplies the map of each stage, so the x axis follows the first bot's
    // stages and the other curves are placed on it by position.
    if (curves.size() == 1)
      maps.push_back(r.map);
  }
  // A stream that failed to open stays in its failed state, so csv and md can be asked this late.
  // The plot is drawn only when both are good.
  if (!csv || !md || !writePlot(dir + "/playtest.png", maps, curves)) {
    error = "could not write the outputs in '" + dir + "'";
    return false;
  }
  return true;
}
