// The manifests and the languages' word files: lines of a path and key=value arguments,
// expanded into one entry a picture.
#include "tools/artgen/Manifest.h"

#include <cstdlib>
#include <regex>
#include <sstream>

namespace artgen {

namespace {

// The game's palette: warm parchment and wood for frames, jewel tones for play.
const std::map<std::string, uint32_t> kPalette = {
    {"ink", 0x3b2314},      {"cream", 0xfff4dc},  {"parchment", 0xf6e3b8}, {"wood", 0x8a5a34},
    {"darkwood", 0x5a3620}, {"gold", 0xf5c542},   {"amber", 0xf0a030},     {"red", 0xe8453c},
    {"orange", 0xf28c28},   {"yellow", 0xf7d038}, {"green", 0x4cbb47},     {"blue", 0x3f8fe8},
    {"purple", 0x9b59d6},   {"cyan", 0x4fd6d8},   {"white", 0xffffff},     {"black", 0x000000},
    {"grey", 0x8c8c8c},     {"stone", 0x8d8a86},  {"sky", 0x7ec8f0},       {"leaf", 0x3e9b4f},
    {"night", 0x1f2a4a},    {"pink", 0xf07aa8},   {"teal", 0x2aa59a},      {"brown", 0x7a4a2a},
};

// Returns an empty string for blank input. Only spaces and tabs are stripped, so callers remove a
// trailing '\r' themselves.
std::string trim(const std::string &s) {
  size_t a = s.find_first_not_of(" \t"), b = s.find_last_not_of(" \t");
  return a == std::string::npos ? "" : s.substr(a, b - a + 1);
}

// Splits on blanks; "..." groups (with \" and \\ inside) and may follow key=.
bool tokenize(const std::string &line, std::vector<std::string> &tokens) {
  // `any` records that a token has begun even if `cur` is still empty, so `""` gives an empty
  // token while a run of blanks gives none.
  std::string cur;
  bool any = false, quoted = false;
  for (size_t i = 0; i < line.size(); ++i) {
    char c = line[i];
    if (quoted) {
      if (c == '\\' && i + 1 < line.size())
        cur += line[++i];
      else if (c == '"')
        quoted = false;
      else
        cur += c;
    } else if (c == '"') {
      // Quotes open in mid-token without splitting it: `text="a b"` becomes the single token
      // `text=a b`.
      quoted = any = true;
    } else if (c == ' ' || c == '\t') {
      if (any)
        tokens.push_back(cur);
      cur.clear();
      any = false;
    } else {
      cur += c;
      any = true;
    }
  }
  // A quote still open at the end of the line is the one failure; tokens gathered before it stay
  // in `tokens`.
  if (quoted)
    return false;
  if (any)
    tokens.push_back(cur);
  return true;
}

// One "{a..b}" found in a path: `pos` and `len` locate the braces and all, `from` and `to` are
// both included.
struct Range {
  size_t pos, len;
  int from, to, width; // width > 0: zero-padded
};

// Expands "{a..b}" ranges of a path; each result carries the values taken, in order.
std::vector<std::pair<std::string, std::vector<std::string>>> expand(const std::string &path) {
  static const std::regex kRange(R"(\{(\d+)\.\.(\d+)\})");
  std::vector<Range> ranges;
  for (auto it = std::sregex_iterator(path.begin(), path.end(), kRange); it != std::sregex_iterator(); ++it) {
    const std::smatch &m = *it;
    // Padding follows the first bound alone: {08..10} gives 08, 09, 10, while {8..10} gives 8, 9,
    // 10. A lone "0" is not padding.
    int width = m[1].str().size() > 1 && m[1].str()[0] == '0' ? int(m[1].str().size()) : 0;
    ranges.push_back({size_t(m.position(0)), size_t(m.length(0)), std::atoi(m[1].str().c_str()),
                      std::atoi(m[2].str().c_str()), width});
  }
  std::vector<std::pair<std::string, std::vector<std::string>>> out;
  std::vector<int> at;
  for (const Range &r : ranges)
    at.push_back(r.from);
  // Counts like an odometer with the rightmost range turning fastest: "a{1..2}b{1..2}" gives a1b1,
  // a1b2, a2b1, a2b2. Each pass writes one path before advancing, so a range whose start is not
  // below its end still yields its start value.
  for (;;) {
    std::string p;
    std::vector<std::string> values;
    size_t last = 0;
    for (size_t i = 0; i < ranges.size(); ++i) {
      std::string v = std::to_string(at[i]);
      if (ranges[i].width > 0 && int(v.size()) < ranges[i].width)
        v = std::string(size_t(ranges[i].width) - v.size(), '0') + v;
      p += path.substr(last, ranges[i].pos - last) + v;
      last = ranges[i].pos + ranges[i].len;
      values.push_back(v);
    }
    out.push_back({p + path.substr(last), values});
    size_t k = ranges.size();
    while (k > 0) {
      --k;
      if (at[k] < ranges[k].to) {
        ++at[k];
        break;
      }
      // This range is used up: it starts again and the carry moves to the range on its left. A
      // carry out of the leftmost range means every combination has been written.
      at[k] = ranges[k].from;
      if (k == 0)
        return out;
    }
    // Without ranges the carry loop never runs, so the plain path is returned here as the only
    // result; otherwise the outer loop would not end.
    if (ranges.empty())
      return out;
  }
}

// "$1".."$9" take the range values as written in the path (zero-padded ones stay padded);
// "$1+N" / "$1-N" give the value plus or minus N.
std::string substitute(const std::string &value, const std::vector<std::string> &values) {
  // One digit is taken as the index, so "$12" is "$1" followed by a 2. A sign with digits right
  // after the reference is always read as arithmetic.
  static const std::regex kRef(R"(\$(\d)([+-]\d+)?)");
  std::string out;
  size_t last = 0;
  for (auto it = std::sregex_iterator(value.begin(), value.end(), kRef); it != std::sregex_iterator(); ++it) {
    const std::smatch &m = *it;
    // "$1" maps to index 0. For "$0" the subtraction wraps to a huge unsigned index, which fails
    // the size checks below, so it stays in the text as written, like a reference past the last
    // range.
    size_t index = size_t(m[1].str()[0] - '1');
    out += value.substr(last, size_t(m.position(0)) - last);
    // Arithmetic drops the padding: with the value "03", "$1" gives 03 but "$1+1" gives 4.
    if (index < values.size() && m[2].matched)
      out += std::to_string(std::atoi(values[index].c_str()) + std::atoi(m[2].str().c_str()));
    else if (index < values.size())
      out += values[index];
    else
      out += m.str(0);
    last = size_t(m.position(0) + m.length(0));
  }
  return out + value.substr(last);
}

// The entries of one line, like `shape` but for their path (the line's first word, its
// ranges expanded) and their arguments (its words from `first` on, key=value).
bool addEntries(const std::vector<std::string> &tokens, size_t first, const Entry &shape,
                std::vector<Entry> &into, std::string &error) {
  // The argument check does not depend on the expanded path, so a bad argument fails on the first
  // one, before this line has added an entry. Entries from earlier lines remain in `into`.
  for (const auto &[path, values] : expand(tokens[0])) {
    Entry entry = shape;
    entry.path = path;
    for (size_t i = first; i < tokens.size(); ++i) {
      // Splits at the first '=', so the value may contain more of them or be empty, but the key
      // may not be empty. Range references are replaced in the value only.
      size_t eq = tokens[i].find('=');
      if (eq == std::string::npos || eq == 0) {
        error = shape.origin + ": argument \"" + tokens[i] + "\" is not key=value";
        return false;
      }
      entry.params.set(tokens[i].substr(0, eq), substitute(tokens[i].substr(eq + 1), values));
    }
    into.push_back(std::move(entry));
  }
  return true;
}

} // namespace

// Every typed getter and has() come through here, which is how unread() knows what was asked for.
// The key is recorded even when absent, and `read_` is mutable so that const reads can do so.
const std::string *Params::find(const std::string &key) const {
  read_.insert(key);
  auto it = values_.find(key);
  return it == values_.end() ? nullptr : &it->second;
}

// Meaningful only once the drawing code has done its reads; before that it lists every argument.
std::vector<std::string> Params::unread() const {
  std::vector<std::string> keys;
  for (const auto &[key, value] : values_)
    if (!read_.count(key))
      keys.push_back(key);
  return keys;
}

std::string Params::str(const std::string &key, const std::string &fallback) const {
  const std::string *value = find(key);
  return value ? *value : fallback;
}

// The fallback covers a missing key only: a value that does not start with a number reads as 0.
float Params::num(const std::string &key, float fallback) const {
  const std::string *value = find(key);
  return value ? std::strtof(value->c_str(), nullptr) : fallback;
}

int Params::integer(const std::string &key, int fallback) const {
  const std::string *value = find(key);
  return value ? std::atoi(value->c_str()) : fallback;
}

// Here the fallback also serves a value that paletteColour does not recognise, not just a missing
// key.
Colour Params::colour(const std::string &key, Colour fallback) const {
  const std::string *value = find(key);
  return value ? paletteColour(*value, fallback) : fallback;
}

// A missing key gives an empty list. Blanks around items go, but an empty item between two commas
// is kept: "a,,b" has three.
std::vector<std::string> Params::list(const std::string &key) const {
  std::vector<std::string> out;
  std::stringstream in(str(key));
  std::string item;
  while (std::getline(in, item, ','))
    out.push_back(trim(item));
  return out;
}

Colour paletteColour(const std::string &name, Colour fallback) {
  if (!name.empty() && name[0] == '#' && (name.size() == 7 || name.size() == 9)) {
    uint32_t v = uint32_t(std::strtoul(name.c_str() + 1, nullptr, 16));
    // With eight digits the last two are alpha: "#ff000080" gives red 0xff0000 with alpha 128/255,
    // about 0.5.
    if (name.size() == 9)
      return hex(v >> 8, float(v & 0xFF) / 255.0f);
    return hex(v);
  }
  auto it = kPalette.find(name);
  return it == kPalette.end() ? fallback : hex(it->second);
}

bool parseManifest(const std::string &text, const std::string &fileName, Manifest &into, std::string &error) {
  std::istringstream in(text);
  std::string raw, line, sheet;
  int number = 0, startLine = 0;
  while (std::getline(in, raw)) {
    ++number;
    if (!raw.empty() && raw.back() == '\r')
      raw.pop_back();
    // Only a line that begins a new statement sets the number, so messages about a continued line
    // point to its first part.
    if (line.empty())
      startLine = number;
    if (!raw.empty() && raw.back() == '\\') {
      // The backslash becomes a blank, so words on either side of the break stay separate tokens.
      line += raw.substr(0, raw.size() - 1) + " ";
      continue;
    }
    line = trim(line + raw);
    std::string origin = fileName + ":" + std::to_string(startLine);
    // Tested after joining, so a comment ending in a backslash takes the next line with it.
    if (line.empty() || line[0] == '#') {
      line.clear();
      continue;
    }
    std::vector<std::string> tokens;
    if (!tokenize(line, tokens)) {
      error = origin + ": unbalanced quotes";
      return false;
    }
    // `line` must be empty before the next read, or that text would be appended to this statement.
    // The tokens hold their own copies.
    line.clear();
    // Section headers set `sheet` for all entries after them; "[files]" returns to plain output
    // files.
    if (tokens[0] == "[files]") {
      sheet.clear();
      continue;
    }
    if (tokens[0] == "[sheet") {
      if (tokens.size() < 2 || tokens.back().back() != ']') {
        error = origin + ": expected [sheet NAME.plist]";
        return false;
      }
      // The bracket goes first because it may be attached to the name itself, as in "[sheet
      // UI/main/gem.plist]". The default texture is then UI/main/gem.png.
      tokens.back().pop_back();
      sheet = tokens[1];
      std::string texture = sheet.substr(0, sheet.rfind('.')) + ".png";
      if (tokens.size() > 2 && tokens[2].rfind("texture=", 0) == 0)
        texture = tokens[2].substr(8);
      into.sheets.push_back({sheet, texture, origin});
      continue;
    }
    if (tokens.size() < 2) {
      error = origin + ": expected PATH RECIPE [key=value ...]";
      return false;
    }
    if (!addEntries(tokens, 2, {"", tokens[1], {}, sheet, origin}, into.entries, error))
      return false;
  }
  return true;
}

// Unlike parseManifest, there are no sections or continued lines, and arguments start at the
// second word because no recipe is given. Recipe and sheet stay empty in these entries.
bool parseTranslation(const std::string &text, const std::string &fileName, std::vector<Entry> &into,
                      std::string &error) {
  std::istringstream in(text);
  int number = 0;
  for (std::string raw; std::getline(in, raw);) {
    ++number;
    std::string line = trim(raw.empty() || raw.back() != '\r' ? raw : raw.substr(0, raw.size() - 1));
    std::string origin = fileName + ":" + std::to_string(number);
    if (line.empty() || line[0] == '#')
      continue;
    std::vector<std::string> tokens;
    if (!tokenize(line, tokens)) {
      error = origin + ": unbalanced quotes";
      return false;
    }
    if (tokens.size() < 2) {
      error = origin + ": expected PATH key=value ...";
      return false;
    }
    if (!addEntries(tokens, 1, {"", "", {}, "", origin}, into, error))
      return false;
  }
  return true;
}

} // namespace artgen
