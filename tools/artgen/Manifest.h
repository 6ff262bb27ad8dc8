#pragma once

#include "tools/artgen/Canvas.h"

#include <map>
#include <set>
#include <string>
#include <vector>

namespace artgen {

// The key=value arguments of one manifest line.
class Params {
public:
  void set(const std::string &key, const std::string &value) { values_[key] = value; }
  bool has(const std::string &key) const { return find(key) != nullptr; }
  std::string str(const std::string &key, const std::string &fallback = "") const;
  float num(const std::string &key, float fallback = 0) const;
  int integer(const std::string &key, int fallback = 0) const;
  // "#rrggbb", "#rrggbbaa" or a palette name (Palette.cpp).
  Colour colour(const std::string &key, Colour fallback) const;
  // Comma-separated values.
  std::vector<std::string> list(const std::string &key) const;
  const std::map<std::string, std::string> &all() const { return values_; }
  // The arguments no read so far has asked for: a misspelt name would otherwise be ignored.
  std::vector<std::string> unread() const;
  std::vector<std::string> read() const { return {read_.begin(), read_.end()}; }

private:
  const std::string *find(const std::string &key) const;

  std::map<std::string, std::string> values_;
  mutable std::set<std::string> read_; // every key asked for, present or not
};

Colour paletteColour(const std::string &name, Colour fallback);

struct Entry {
  std::string path;   // output file under the output folder, or frame name within `sheet`
  std::string recipe; // what draws it
  Params params;
  std::string sheet;  // the sheet description file this entry is a frame of; empty for a file
  std::string origin; // "file:line", for messages
};

struct Sheet {
  std::string file;    // e.g. "UI/main/gem.plist"
  std::string texture; // its picture, e.g. "UI/main/gem.png"
  std::string origin;
};

struct Manifest {
  std::vector<Entry> entries;
  std::vector<Sheet> sheets;
};

// Adds the lines of one language's words: "PATH key=value ...", the arguments that replace
// those of the manifests' picture PATH. False with `error` set on a malformed line.
bool parseTranslation(const std::string &text, const std::string &fileName, std::vector<Entry> &into,
                      std::string &error);

// Adds the lines of one manifest text. False with `error` set on a malformed line.
bool parseManifest(const std::string &text, const std::string &fileName, Manifest &into, std::string &error);

} // namespace artgen
