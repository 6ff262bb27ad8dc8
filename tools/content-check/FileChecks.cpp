// The files and sprite frames of expected-files.txt.
#include "tools/content-check/Checks.h"
#include "tools/content-check/NameList.h"

#include "engine/anim/ArmatureDataManager.h"
#include "engine/base/Json.h"
#include "engine/base/Ref.h"
#include "engine/res/FileUtils.h"
#include "engine/res/SpriteFrameCache.h"
#include "engine/res/TextureCache.h"
#include "engine/ui/LayoutReader.h"

#include <rapidjson/document.h>

#include <cstring>
#include <optional>

namespace contentcheck {

namespace {

// Loads the files named in a list through the engine and reports those that fail. Control runs
// from checkFiles to checkEntry, which expands an entry's first word into file names and sorts its
// other words into size rules or frame names. Names go to checkFrames when frames were given,
// otherwise to checkFile, where loadProblem picks a loader by path and extension. The loader
// helpers answer with a text that is empty on success. The engine's caches are shared between
// calls, so the sheet steps empty the frame cache before they load.
bool startsWith(const std::string &text, const std::string &start) {
  return text.rfind(start, 0) == 0;
}

bool endsWith(const std::string &text, const std::string &end) {
  // The length test comes first because the unsigned subtraction would wrap for a text shorter
  // than its ending.
  return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// A required picture size: -1 leaves a side free; `least` makes it a minimum.
struct SizeRule {
  int width = -1, height = -1;
  bool least = false;
};

// "size=250x*" or "min=52x34"; nullopt when the word is neither.
std::optional<SizeRule> parseSizeRule(const std::string &word) {
  bool least = startsWith(word, "min=");
  if (!least && !startsWith(word, "size="))
    return std::nullopt;
  // Both accepted prefixes contain '=', so the search succeeds here: "min=52x34" leaves "52x34",
  // split at the x into 52 and 34.
  std::string value = word.substr(word.find('=') + 1);
  size_t x = value.find('x');
  if (x == std::string::npos)
    return std::nullopt;
  auto side = [](const std::string &text) -> std::optional<int> {
    if (text == "*")
      return -1;
    // Digits alone are accepted, so a typed "-1" cannot pass for a free side, and at most six of
    // them keep std::stoi within int.
    if (text.empty() || text.find_first_not_of("0123456789") != std::string::npos || text.size() > 6)
      return std::nullopt;
    return std::stoi(text);
  };
  std::optional<int> width = side(value.substr(0, x)), height = side(value.substr(x + 1));
  if (!width || !height)
    return std::nullopt;
  return SizeRule{*width, *height, least};
}

std::string joined(const std::vector<std::string> &lines) {
  std::string text;
  for (const std::string &line : lines)
    text += (text.empty() ? "" : "; ") + line;
  return text;
}

std::string pictureProblem(const std::string &name, const std::vector<SizeRule> &sizes) {
  tv::Texture2D *texture = tv::TextureCache::shared().addImage(name);
  if (!texture)
    return "not a picture the engine can decode";
  int w = texture->pixelsWide(), h = texture->pixelsHigh();
  for (const SizeRule &rule : sizes) {
    // A side of -1 never fails. Under "min=52x34" a 60x30 picture passes on width but fails on
    // height, since 30 < 34.
    auto fails = [&](int want, int have) { return want >= 0 && (rule.least ? have < want : have != want); };
    if (fails(rule.width, w) || fails(rule.height, h))
      return "is " + std::to_string(w) + "x" + std::to_string(h) + " pixels, needs " +
             (rule.least ? "at least " : "") + (rule.width < 0 ? "*" : std::to_string(rule.width)) + "x" +
             (rule.height < 0 ? "*" : std::to_string(rule.height));
  }
  return "";
}

std::string sheetProblem(const std::string &name) {
  tv::SpriteFrameCache::shared().removeAll();
  return tv::SpriteFrameCache::shared().addSpriteFramesWithFile(name) ? ""
                                                                      : "not a sheet the engine can load";
}

std::string layoutProblem(const std::string &name) {
  return tv::ui::LayoutReader::load(name) ? "" : "not a layout the engine can load";
}

std::string armatureFileProblem(const std::string &name) {
  tv::ArmatureDataManager::shared().removeArmatureFileInfo(name);
  return tv::ArmatureDataManager::shared().addArmatureFileInfo(name) ? ""
                                                                     : "not an animation the engine can load";
}

// The main menu's element list: a JSON array of objects (the records are checked on their own).
std::string elementListProblem(const std::string &name) {
  rapidjson::Document doc;
  std::string problem;
  if (!tv::parseJson(doc, tv::FileUtils::shared().getStringFromFile(name).value_or(""), problem))
    return problem;
  return doc.IsArray() ? "" : "not a JSON array of elements";
}

std::string soundProblem(const std::string &name) {
  std::vector<unsigned char> data =
      tv::FileUtils::shared().getDataFromFile(name).value_or(std::vector<unsigned char>{});
  // The size test guards both comparisons, the second of which reads bytes 8 to 11. Bytes 4 to 7
  // hold the RIFF length and are not compared.
  bool wave = data.size() >= 12 && std::memcmp(data.data(), "RIFF", 4) == 0 &&
              std::memcmp(data.data() + 8, "WAVE", 4) == 0;
  return wave ? "" : "not RIFF/WAVE sound data";
}

bool isPicture(const std::string &name) {
  return endsWith(name, ".png") || endsWith(name, ".jpg");
}

bool isSound(const std::string &name) {
  return endsWith(name, ".mp3") || endsWith(name, ".wav") || endsWith(name, ".ogg");
}

// What keeps a file from loading the way the game loads it; "" when it loads.
std::string loadProblem(const std::string &name, const std::vector<SizeRule> &sizes) {
  // The order of the tests matters for .json: the UI/ and json/ folders must be tried before the
  // bare extension, or their files would be loaded as animations. Size rules reach pictures only.
  if (isPicture(name))
    return pictureProblem(name, sizes);
  if (endsWith(name, ".plist"))
    return sheetProblem(name);
  if (startsWith(name, "UI/") && endsWith(name, ".json"))
    return layoutProblem(name);
  if (startsWith(name, "json/") && endsWith(name, ".json"))
    return elementListProblem(name);
  if (endsWith(name, ".json"))
    return armatureFileProblem(name);
  if (endsWith(name, ".xml"))
    return ""; // parsed by the file shape check, which names the line at fault
  // An .mp3 or .ogg name is held to the same RIFF/WAVE test as .wav. A file of an extension not
  // handled here passes by existing.
  return isSound(name) ? soundProblem(name) : "";
}

void checkFile(Report &report, const std::string &name, const std::vector<SizeRule> &sizes) {
  if (!report.check(tv::FileUtils::shared().isFileExist(name), name, "missing file"))
    return;
  LogLines log;
  std::string problem = loadProblem(name, sizes);
  // Taken after the load, so the lines can explain a failure in brackets or, when the file loads,
  // be handed to the report on their own.
  std::vector<std::string> lines = log.take();
  if (!problem.empty()) {
    report.problem(name, problem + (lines.empty() ? "" : " (" + joined(lines) + ")"));
    return;
  }
  report.pass();
  report.logged(name, lines);
}

// "SHEET FRAME..": the frames must come from that sheet alone, so the cache holds nothing else.
void checkFrames(Report &report, const std::string &sheet, const std::vector<std::string> &frames) {
  LogLines log;
  tv::SpriteFrameCache &cache = tv::SpriteFrameCache::shared();
  cache.removeAll();
  if (!cache.addSpriteFramesWithFile(sheet)) {
    report.problem(sheet, "cannot be loaded to look up its frames");
    return;
  }
  // Each frame is checked separately, so one missing frame does not hide the next.
  for (const std::string &frame : frames)
    report.check(cache.getSpriteFrameByName(frame) != nullptr, sheet, "no frame '" + frame + "'");
}

void checkEntry(Report &report, const ListLine &line) {
  std::optional<std::vector<std::string>> names = expandFamilies(line.words[0]);
  if (!names) {
    report.problem(line.where, "ill-formed family in '" + line.words[0] + "'");
    return;
  }
  std::vector<SizeRule> sizes;
  std::vector<std::string> frames;
  // Word 0 is the file pattern, and readList keeps no line without words, so it exists. An
  // unreadable word is reported, yet the entry's files are still checked.
  for (size_t i = 1; i < line.words.size(); ++i) {
    const std::string &word = line.words[i];
    std::optional<SizeRule> size = parseSizeRule(word);
    std::optional<std::vector<std::string>> expanded = expandFamilies(word);
    // The extension is tested on the unexpanded pattern, so it must stand outside the braces, as
    // in "a{1..2}.png". A word with '=' that is no valid size rule is reported rather than looked
    // up as a frame.
    if (size && isPicture(line.words[0]))
      sizes.push_back(*size);
    else if (!size && word.find('=') == std::string::npos && expanded && endsWith(line.words[0], ".plist"))
      frames.insert(frames.end(), expanded->begin(), expanded->end());
    else
      report.problem(line.where, "cannot read '" + word + "'");
  }
  // Sizes and frames apply to every name of the family: two sheets with three frames make six
  // lookups.
  for (const std::string &name : *names) {
    if (frames.empty())
      checkFile(report, name, sizes);
    else
      checkFrames(report, name, frames);
  }
  // Drained once per entry, so objects autoreleased while loading do not pile up over the whole
  // list.
  tv::AutoreleasePool::shared().drain();
}

} // namespace

bool loadsAsPicture(const std::string &name) {
  LogLines quiet;
  tv::TextureCache &cache = tv::TextureCache::shared();
  // Must be asked before addImage, which would itself put the picture in the cache. A picture that
  // was already there stays for whoever loaded it.
  bool cached = cache.textureForKey(name);
  bool loads = tv::FileUtils::shared().isFileExist(name) && cache.addImage(name);
  // Only whether it loads matters: a picture loaded for this alone is not kept.
  if (!cached)
    cache.removeTextureForKey(name);
  return loads;
}

void checkFiles(Report &report, const std::string &lists) {
  std::string path = lists + "/expected-files.txt";
  std::optional<std::vector<ListLine>> lines = readList(path);
  if (!report.check(lines.has_value(), path, "cannot be read"))
    return;
  for (const ListLine &line : *lines)
    checkEntry(report, line);
  // Leaves no frames of the last sheet behind for later users of the shared cache.
  tv::SpriteFrameCache::shared().removeAll();
}

} // namespace contentcheck
