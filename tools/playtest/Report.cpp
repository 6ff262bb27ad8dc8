// The playtest's tables: the runs summed per stage and bot, the difficulty targets checked,
// and the CSV, JSON and Markdown written and read back.
#include "tools/playtest/Report.h"

#include <rapidjson/prettywriter.h>
#include <rapidjson/stringbuffer.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <tuple>

#include "tools/playtest/Plot.h"

namespace {

// Targets of the greedy bot's win rate, in per cent, and of its three-star rate on the stages
// the progression needs three stars of.
constexpr double kLowest = 15, kHighest = 98, kFirstMapLowest = 80, kMapRise = 15, kThreeStarLowest = 20;

// Keeps running totals rather than the samples, so mean and deviation come out at the end without
// a second pass over the runs. The values 2, 4 and 6 leave sum 12, squares 56 and n 3: mean 4,
// deviation sqrt((56 - 144 / 3) / 2) = 2.
struct Stats {
  double sum = 0, squares = 0;
  int n = 0;
  void add(double x) {
    sum += x;
    squares += x * x;
    ++n;
  }
  double mean() const { return n ? sum / n : 0; }
  // The sample deviation, divided by n - 1, so fewer than two values give 0. For near-equal values
  // rounding can push the difference slightly below zero; the max keeps the square root from
  // returning NaN.
  double sd() const { return n > 1 ? std::sqrt(std::max(0.0, (squares - sum * sum / n) / (n - 1))) : 0; }
};

// Rounds to `digits` decimals and pads with zeros; with 0 digits there is no decimal point, so
// 66.67 becomes "67".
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

// The pointers lead into `rows`, so they hold only while the caller's vector lives and is not
// resized. The order of the rows is kept, which checkTargets needs to find a map's first and last
// stage.
std::vector<const Row *> rowsOf(const std::vector<Row> &rows, const std::string &bot) {
  std::vector<const Row *> chosen;
  for (const Row &row : rows)
    if (row.bot == bot)
      chosen.push_back(&row);
  return chosen;
}

// An empty list of misses means the target holds, so a caller that could not check anything has to
// write its own "not checked" line instead of calling this.
std::string verdict(const std::string &target, const std::vector<std::string> &misses) {
  if (misses.empty())
    return "holds: " + target;
  std::string line = "misses: " + target + " (";
  for (std::size_t i = 0; i < misses.size(); ++i)
    line += (i ? ", " : "") + misses[i];
  return line + ")";
}

// The names stand in the order in which writeOutputs prints the cells, so a column is added or
// moved in both places. readTable finds columns by these names: renaming one it requires makes it
// refuse newly written tables.
const char *kCsvHeader = "map,stage,bot,kind,runs,failed,wins,win_rate,three_star_rate,moves_mean,moves_sd,"
                         "seconds_mean,seconds_sd,score_mean,stars_mean,shuffles_mean,frames_mean";

// The stages of a need that miss the three-star target, or nothing; nullopt when not all of
// its stages were played.
std::optional<std::vector<std::string>> needMisses(const ThreeStarNeed &need,
                                                   const std::map<std::pair<int, int>, const Row *> &greedy) {
  std::vector<const Row *> rows;
  for (const std::pair<int, int> &stage : need.stages) {
    auto found = greedy.find(stage);
    // One unplayed stage leaves the whole need undecided: it might be among the easiest, and then
    // a harder one would be judged in its place.
    if (found == greedy.end())
      return std::nullopt;
    rows.push_back(found->second);
  }
  // The player picks the easiest `count` of them.
  std::stable_sort(rows.begin(), rows.end(),
                   [](const Row *a, const Row *b) { return a->threeStarRate > b->threeStarRate; });
  // With rates 50, 25 and 10 and a count of 2, the 10 % stage is not judged, since the player can
  // leave it out; with a count of 3 it is a miss. Stages with equal rates stay in the need's own
  // order.
  std::vector<std::string> misses;
  for (std::size_t i = 0; i < rows.size() && i < static_cast<std::size_t>(need.count); ++i)
    if (rows[i]->threeStarRate < kThreeStarLowest)
      misses.push_back(stageName(*rows[i]) + " " + fixed(rows[i]->threeStarRate, 0) + "% (" + need.item +
                       ")");
  return misses;
}

} // namespace

// Works in two passes: the first sorts the outcomes into rows and adds up their figures, the
// second turns the sums into rates and means. outcomes[i] belongs to work[i], so `outcomes` must
// be at least as long as `work`.
std::vector<Row> summarize(const std::vector<Job> &work, const std::vector<Outcome> &outcomes) {
  std::vector<Row> rows;
  // Maps style, map and stage to a position in `rows`. Positions stay right while the vector
  // grows; pointers would dangle once it reallocates.
  std::map<std::tuple<int, int, int>, std::size_t> index;
  std::vector<std::array<Stats, 6>> stats;
  for (std::size_t i = 0; i < work.size(); ++i) {
    const Job &job = work[i];
    const Outcome &o = outcomes[i];
    // A new key is given the position of the row appended just below. `rows` and `stats` grow
    // together, so one position serves both.
    auto [at, added] = index.try_emplace({static_cast<int>(job.style), job.map, job.stage}, rows.size());
    if (added) {
      rows.emplace_back();
      rows.back().map = job.map, rows.back().stage = job.stage, rows.back().bot = styleName(job.style);
      stats.emplace_back();
    }
    Row &row = rows[at->second];
    ++row.runs;
    // A failed run counts in `runs` and `failed` but in no rate, mean or score list. The first
    // failure's text is kept with its seed, which tells which run to play again.
    if (!o.ok) {
      ++row.failed;
      if (row.error.empty())
        row.error = "seed " + std::to_string(job.seed) + ": " + o.error;
      continue;
    }
    row.timeStage = o.timeStage;
    row.wins += o.won;
    row.threeStars += o.stars == 3;
    row.scores.push_back(o.score);
    if (o.won)
      row.wonScores.push_back(o.score);
    std::array<Stats, 6> &s = stats[at->second];
    // The second pass reads these by position: 0 moves, 1 seconds, 2 score, 3 stars, 4 shuffles, 5
    // frames. A change of order here has to be made there too.
    const double values[6] = {static_cast<double>(o.moves),    o.seconds,
                              static_cast<double>(o.score),    static_cast<double>(o.stars),
                              static_cast<double>(o.shuffles), static_cast<double>(o.frames)};
    for (int k = 0; k < 6; ++k)
      s[k].add(values[k]);
  }
  for (std::size_t r = 0; r < rows.size(); ++r) {
    Row &row = rows[r];
    const std::array<Stats, 6> &s = stats[r];
    // Rates are taken over the runs that played through: 50 runs with 2 failed and 36 won give 36
    // / 48 = 75 %. When all failed, the rates are 0 instead of a division by zero.
    const int played = row.runs - row.failed;
    row.winRate = played ? 100.0 * row.wins / played : 0;
    row.threeStarRate = played ? 100.0 * row.threeStars / played : 0;
    // writeOutputs picks percentiles by position, which needs ascending scores.
    std::sort(row.scores.begin(), row.scores.end());
    std::sort(row.wonScores.begin(), row.wonScores.end());
    row.movesMean = s[0].mean(), row.movesSd = s[0].sd();
    row.secondsMean = s[1].mean(), row.secondsSd = s[1].sd();
    row.scoreMean = s[2].mean(), row.starsMean = s[3].mean();
    row.shufflesMean = s[4].mean(), row.framesMean = s[5].mean();
  }
  return rows;
}

std::vector<std::string> checkTargets(const std::vector<Row> &rows, const std::vector<ThreeStarNeed> &needs) {
  const std::vector<const Row *> greedy = rowsOf(rows, "greedy");
  if (greedy.empty())
    return {"no greedy runs: the targets are the greedy bot's"};
  std::vector<std::string> outOfBand, firstMap, flatMaps, noSawTooth, randomBetter;
  // Filled in row order, so "first" and "last" are right only when the rows come in stage order.
  // The std::map then walks the maps by ascending number, as the comparison with the previous map
  // requires.
  std::map<int, std::pair<const Row *, const Row *>> ends; // each map's first and last stage played
  for (const Row *row : greedy) {
    // Both bounds belong to the band. The unrounded rate is compared but a rounded one printed, so
    // 98.2 is listed as "98%".
    if (row->winRate < kLowest || row->winRate > kHighest)
      outOfBand.push_back(stageName(*row) + " " + fixed(row->winRate, 0) + "%");
    if (row->map == 1 && row->winRate < kFirstMapLowest)
      firstMap.push_back(stageName(*row) + " " + fixed(row->winRate, 0) + "%");
    auto &[first, last] = ends[row->map];
    if (!first)
      first = row;
    last = row;
  }
  const Row *previousLast = nullptr;
  for (auto &[map, end] : ends) {
    auto [first, last] = end;
    // A map with a single stage played has no fall to measure and is passed over. From a first
    // stage at 90 %, a last one at 75 % holds and one at 76 % misses.
    if (first != last && last->winRate > first->winRate - kMapRise)
      flatMaps.push_back("map " + std::to_string(map) + " " + fixed(first->winRate, 0) + "% to " +
                         fixed(last->winRate, 0) + "%");
    // Only neighbouring maps are compared: with map 2 unplayed, map 3 is not held against map 1.
    // An equal rate is a miss, since the new map has to start easier.
    if (previousLast && previousLast->map == map - 1 && first->winRate <= previousLast->winRate)
      noSawTooth.push_back("map " + std::to_string(map) + " starts at " + fixed(first->winRate, 0) +
                           "% after " + fixed(previousLast->winRate, 0) + "%");
    previousLast = last;
  }
  // Stages are matched by map and number, so one that only one of the two bots played is left out
  // of the comparison.
  const std::vector<const Row *> random = rowsOf(rows, "random");
  for (const Row *r : random)
    for (const Row *g : greedy)
      if (g->map == r->map && g->stage == r->stage && r->winRate > g->winRate)
        randomBetter.push_back(stageName(*r) + " " + fixed(r->winRate, 0) + "% > " + fixed(g->winRate, 0) +
                               "%");
  std::vector<std::string> lines = {
      verdict("every stage's win rate between 15% and 98%", outOfBand),
      verdict("the first map's stages at 80% or more", firstMap),
      verdict("each map's last stage at least 15 points below its first", flatMaps),
      verdict("each map starts easier than the previous one ended", noSawTooth),
  };
  lines.push_back(random.empty() ? "not checked: random never above greedy (no random runs)"
                                 : verdict("no stage won more often by random than by greedy", randomBetter));
  std::map<std::pair<int, int>, const Row *> byStage;
  for (const Row *row : greedy)
    byStage[{row->map, row->stage}] = row;
  std::vector<std::string> threeStarMisses;
  // Counts the needs that could be judged. Without it, an empty list of misses would read as
  // "holds" even when no need had all its stages played.
  int checked = 0;
  for (const ThreeStarNeed &need : needs)
    if (std::optional<std::vector<std::string>> misses = needMisses(need, byStage)) {
      ++checked;
      threeStarMisses.insert(threeStarMisses.end(), misses->begin(), misses->end());
    }
  const std::string threeStars = "three stars in 20% or more of the runs on the stages the progression needs";
  lines.push_back(checked ? verdict(threeStars, threeStarMisses)
                          : "not checked: " + threeStars + " (no quest item's stages all played)");
  return lines;
}

bool writeOutputs(const std::string &dir, const Playtest &playtest, std::string &error) {
  const std::vector<Row> &rows = playtest.rows;
  std::ofstream csv(dir + "/playtest.csv");
  csv << kCsvHeader << "\n";
  // The cells are not quoted, and readTable splits at each comma, so a bot's name must not contain
  // one. Rates are written with one decimal, which is the precision a later comparison works with.
  for (const Row &r : rows)
    csv << r.map << ',' << r.stage << ',' << r.bot << ',' << (r.timeStage ? "time" : "steps") << ',' << r.runs
        << ',' << r.failed << ',' << r.wins << ',' << fixed(r.winRate) << ',' << fixed(r.threeStarRate) << ','
        << fixed(r.movesMean) << ',' << fixed(r.movesSd) << ',' << fixed(r.secondsMean) << ','
        << fixed(r.secondsSd) << ',' << fixed(r.scoreMean, 0) << ',' << fixed(r.starsMean, 2) << ','
        << fixed(r.shufflesMean, 2) << ',' << fixed(r.framesMean, 0) << "\n";

  rapidjson::StringBuffer text;
  rapidjson::PrettyWriter<rapidjson::StringBuffer> json(text);
  json.StartObject();
  json.Key("seed");
  json.Int64(playtest.seed);
  json.Key("runs");
  json.Int(playtest.runs);
  json.Key("think");
  json.Double(playtest.think);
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
    // The counts share the table with the rates and so are written as doubles too: 12 runs appear
    // as 12.0.
    const std::pair<const char *, double> numbers[] = {{"runs", r.runs},
                                                       {"failed", r.failed},
                                                       {"wins", r.wins},
                                                       {"win_rate", r.winRate},
                                                       {"three_star_rate", r.threeStarRate},
                                                       {"moves_mean", r.movesMean},
                                                       {"moves_sd", r.movesSd},
                                                       {"seconds_mean", r.secondsMean},
                                                       {"seconds_sd", r.secondsSd},
                                                       {"score_mean", r.scoreMean},
                                                       {"stars_mean", r.starsMean},
                                                       {"shuffles_mean", r.shufflesMean},
                                                       {"frames_mean", r.framesMean}};
    for (auto [key, value] : numbers) {
      json.Key(key);
      // Rounds to two decimals, so 66.6667 is written as 66.67.
      json.Double(std::round(value * 100) / 100);
    }
    // The percentiles star scores are placed by, for all runs and for the won ones.
    for (auto [key, scores] :
         {std::pair{"score_percentiles", &r.scores}, std::pair{"won_score_percentiles", &r.wonScores}}) {
      json.Key(key);
      json.StartObject();
      for (int p : {2, 5, 10, 15, 20, 25, 30, 35, 40, 45, 50, 55, 60, 65, 70, 75, 80, 85, 90, 95}) {
        json.Key(std::to_string(p).c_str());
        // The index is the size times p / 100, rounded down: of 20 sorted scores, p = 50 takes
        // index 10 and p = 95 index 19, the highest. An empty list, such as the won scores of a
        // stage never won, gives 0.
        json.Int(scores->empty() ? 0 : (*scores)[std::min(scores->size() - 1, scores->size() * p / 100)]);
      }
      json.EndObject();
    }
    // The key is present only in rows with a failed run, so a reader of the JSON has to treat it
    // as optional.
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
     << playtest.runs << " runs per stage and bot, seed " << playtest.seed << ", " << fixed(playtest.think)
     << " s of thinking before each move on a time stage.\n\n"
     << "![difficulty curve](playtest.png)\n\n## Targets (greedy bot)\n\n";
  for (const std::string &line : checkTargets(rows, playtest.needs))
    md << "- " << line << "\n";
  if (!playtest.comparedWith.empty()) {
    md << "\n## Change against " << playtest.comparedWith << "\n\n";
    for (const std::string &line : playtest.changes)
      md << "- " << line << "\n";
  }
  md << "\n## Stages\n\n| stage | bot | kind | win % | 3 stars % | moves | seconds | score | stars | "
        "shuffles | "
        "failed |\n"
     << "|---|---|---|---|---|---|---|---|---|---|---|\n";
  for (const Row &r : rows)
    md << "| " << stageName(r) << " | " << r.bot << " | " << (r.timeStage ? "time" : "steps") << " | "
       << fixed(r.winRate, 0) << " | " << fixed(r.threeStarRate, 0) << " | " << fixed(r.movesMean) << " ± "
       << fixed(r.movesSd) << " | " << fixed(r.secondsMean) << " ± " << fixed(r.secondsSd) << " | "
       << fixed(r.scoreMean, 0) << " | " << fixed(r.starsMean, 2) << " | " << fixed(r.shufflesMean, 2)
       << " | " << r.failed << (r.error.empty() ? "" : " (" + r.error + ")") << " |\n";

  std::vector<Curve> curves;
  for (const Row &r : rows) {
    // A new curve starts where the bot's name changes, which relies on the rows coming bot by bot;
    // mixed rows would split one bot into several curves.
    if (curves.empty() || curves.back().bot != r.bot)
      curves.push_back({r.bot, {}});
    curves.back().points.push_back({r.map, r.stage, r.winRate, r.threeStarRate, r.runs - r.failed});
  }
  // A stream that could not be opened stays in its failed state, so a folder that is missing shows
  // here. The picture is drawn last, and only when both streams are still good.
  if (!csv || !md || !writePlot(dir + "/playtest.png", curves)) {
    error = "could not write the outputs in '" + dir + "'";
    return false;
  }
  return true;
}

bool readTable(const std::string &path, std::vector<Row> &rows, std::string &error) {
  std::ifstream in(path);
  std::string line;
  if (!in || !std::getline(in, line)) {
    error = "cannot read the table '" + path + "'";
    return false;
  }
  // Maps a column's name to its position, counted from 0 by the map's size before the insertion.
  // The cells are later looked up through it, so the column order in the file does not matter.
  std::map<std::string, std::size_t> column;
  std::istringstream header(line);
  for (std::string name; std::getline(header, name, ',');)
    column.emplace(name, column.size());
  for (const char *needed : {"map", "stage", "bot", "runs", "failed", "win_rate"})
    if (!column.count(needed)) {
      error = "'" + path + "' has no column " + needed;
      return false;
    }
  for (int number = 2; std::getline(in, line); ++number) {
    std::vector<std::string> cells;
    std::istringstream fields(line);
    for (std::string cell; std::getline(fields, cell, ',');)
      cells.push_back(cell);
    // A short line is refused because the lookups below index `cells` by header position; this
    // includes a blank line, which has no cells. Extra cells are ignored.
    if (cells.size() < column.size()) {
      error = path + ":" + std::to_string(number) + ": " + std::to_string(cells.size()) +
              " cells, the header has " + std::to_string(column.size());
      return false;
    }
    // Text that is not a number reads as 0, without an error.
    auto value = [&](const char *name) { return std::atof(cells[column.at(name)].c_str()); };
    Row row;
    row.map = static_cast<int>(value("map")), row.stage = static_cast<int>(value("stage"));
    row.bot = cells[column.at("bot")];
    row.runs = static_cast<int>(value("runs")), row.failed = static_cast<int>(value("failed"));
    row.winRate = value("win_rate");
    // The -1 marks a table without this column; compareRows tests for a negative rate and then
    // writes that there is none to compare.
    row.threeStarRate = column.count("three_star_rate") ? value("three_star_rate") : -1;
    rows.push_back(row);
  }
  return true;
}

std::vector<std::string> compareRows(const std::vector<Row> &before, const std::vector<Row> &now) {
  std::map<std::tuple<int, int, std::string>, const Row *> old;
  for (const Row &r : before)
    old[{r.map, r.stage, r.bot}] = &r;
  // "win 90% to 75% (-15 !)": the mark where the change is beyond two standard errors of the
  // difference of two rates, more than chance would make.
  auto change = [](const char *what, double was, int wasRuns, double is, int isRuns) {
    // The pooled share of both playtests, weighted by their runs. For 90 % and 75 % over 100 runs
    // each it is 0.825 and the standard error about 5.4 points, so -15 is marked; over 20 runs
    // each the error is about 12 and the same change is not.
    const double p = (was * wasRuns + is * isRuns) / 100 / std::max(1, wasRuns + isRuns);
    // The lower limits keep the formula finite: at 0 % or 100 % the variance would vanish, and a
    // row without played runs would divide by zero.
    const double se = 100 * std::sqrt(std::max(1e-9, p * (1 - p)) *
                                      (1.0 / std::max(1, wasRuns) + 1.0 / std::max(1, isRuns)));
    const double delta = is - was;
    return std::string(what) + " " + fixed(was, 0) + "% to " + fixed(is, 0) + "% (" +
           (delta >= 0 ? "+" : "") + fixed(delta, 0) + (std::abs(delta) > 2 * se ? " !" : "") + ")";
  };
  std::vector<std::string> lines;
  // Follows the rows of `now`, so a stage found only in the older table gets no line.
  for (const Row &r : now) {
    auto found = old.find({r.map, r.stage, r.bot});
    const std::string name = stageName(r) + " " + r.bot + ": ";
    if (found == old.end()) {
      lines.push_back(name + "not in the table; win " + fixed(r.winRate, 0) + "%, three stars " +
                      fixed(r.threeStarRate, 0) + "%");
      continue;
    }
    const Row &w = *found->second;
    // The rates were taken over the runs that played through, so the standard error has to use
    // those counts and not the runs started.
    const int played = r.runs - r.failed, wasPlayed = w.runs - w.failed;
    lines.push_back(name + change("win", w.winRate, wasPlayed, r.winRate, played) + ", " +
                    (w.threeStarRate < 0
                         ? "three stars " + fixed(r.threeStarRate, 0) + "% (none in the table)"
                         : change("three stars", w.threeStarRate, wasPlayed, r.threeStarRate, played)));
  }
  return lines;
}
