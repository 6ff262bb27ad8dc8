// artgen SOURCE_ASSETS OUT_DIR: draws every picture, sprite sheet and sound named by the
// manifests in SOURCE_ASSETS/art (and the pictures drawn from the story files under xml/),
// and copies the hand-written assets, so OUT_DIR is the complete asset folder of the game.
#include "tools/artgen/Manifest.h"
#include "tools/artgen/Paint.h"
#include "tools/artgen/Recipes.h"
#include "tools/artgen/Sheets.h"
#include "tools/artgen/Story.h"

#include "engine/res/Font.h"

#include <stb_image_write.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <thread>

namespace fs = std::filesystem;
using namespace artgen;

namespace {

constexpr const char *kStampName = ".artgen-stamp";
constexpr const char *kTextPictures = "text-pictures.txt";

bool readFile(const fs::path &path, std::string &out) {
  std::ifstream in(path, std::ios::binary);
  if (!in)
    return false;
  std::ostringstream s;
  s << in.rdbuf();
  out = s.str();
  return true;
}

// Writes only when the content differs, so unchanged outputs keep their times.
bool writeIfChanged(const fs::path &path, const std::string &bytes, std::string &errors) {
  std::string old;
  if (readFile(path, old) && old == bytes)
    return false;
  std::error_code ec;
  fs::create_directories(path.parent_path(), ec);
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), std::streamsize(bytes.size()));
  if (!out)
    errors += "cannot write " + path.string() + "\n";
  return true;
}

uint64_t fnv(const std::string &data, uint64_t h = 1469598103934665603ull) {
  for (unsigned char c : data)
    h = (h ^ c) * 1099511628211ull;
  return h;
}

std::string extension(const std::string &path) {
  std::string ext = fs::path(path).extension().string();
  std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return char(std::tolower(c)); });
  return ext;
}

// Output names come from manifests and story files: they must stay inside the output folder.
bool insideFolder(const std::string &path) {
  fs::path p(path);
  if (path.empty() || p.is_absolute() || p.has_root_name())
    return false;
  for (const fs::path &part : p)
    if (part == ".." || part == ".")
      return false;
  return true;
}

struct Plan {
  Manifest manifest;
  std::vector<Entry> entries;                 // files and frames to draw
  std::map<std::string, std::string> outputs; // generated file → where it is asked for
  std::map<std::string, std::vector<size_t>> sheetFrames;
  std::vector<std::pair<fs::path, std::string>> copies; // hand-written file → its name
  std::string inputs;                                   // manifests and story files, for the stamp
};

// The languages beside the common one (Chinese): art/LANG/*.txt hold their words for the
// manifests' pictures and LANG/xml/ their story files; their pictures are drawn into LANG/.
const char *const kLanguages[] = {"en"};

bool isLanguageFolder(const fs::path &relative) {
  std::string first = relative.begin()->string();
  return std::find(std::begin(kLanguages), std::end(kLanguages), first) != std::end(kLanguages);
}

// The .txt files under `folder`, in name order, leaving out `skip`'s.
std::vector<fs::path> textFiles(const fs::path &folder, bool (*skip)(const fs::path &)) {
  std::vector<fs::path> files;
  if (fs::is_directory(folder))
    for (const auto &f : fs::recursive_directory_iterator(folder))
      if (f.is_regular_file() && f.path().extension() == ".txt" &&
          !(skip && skip(fs::relative(f.path(), folder))))
        files.push_back(f.path());
  std::sort(files.begin(), files.end());
  return files;
}

// Every manifest under art/, in name order.
bool readManifests(const fs::path &source, Plan &plan, std::string &error) {
  std::vector<fs::path> files = textFiles(source / "art", isLanguageFolder);
  std::sort(files.begin(), files.end());
  for (const fs::path &f : files) {
    std::string text;
    if (!readFile(f, text)) {
      error = "cannot read " + f.string();
      return false;
    }
    plan.inputs += text;
    if (!parseManifest(text, fs::relative(f, source).generic_string(), plan.manifest, error))
      return false;
  }
  return true;
}

// Generator lines become the entries drawn from their story files (those of `language`'s
// folder, their pictures into it, when it is not the common one); the manifests' other
// entries are kept when `others` is given.
void expandStories(const fs::path &source, Plan &plan, const std::string &language,
                   std::vector<Entry> *others) {
  for (const Entry &e : plan.manifest.entries) {
    std::string file;
    if (!isStoryGenerator(e.recipe, file)) {
      if (others)
        others->push_back(e);
      continue;
    }
    std::string xml;
    fs::path xmlPath = source / language / e.params.str("xml", file);
    if (!readFile(xmlPath, xml)) {
      std::fprintf(stderr, "artgen: %s: no %s; nothing drawn from it\n", e.origin.c_str(),
                   xmlPath.string().c_str());
      continue;
    }
    plan.inputs += xml;
    std::vector<std::string> warnings;
    for (Entry &d : storyEntries(e, xml, warnings)) {
      if (!language.empty()) {
        d.path = language + "/" + d.path;
        d.params.set("lang", language);
      }
      plan.entries.push_back(std::move(d));
    }
    for (const std::string &w : warnings)
      std::fprintf(stderr, "artgen: %s: %s\n", xmlPath.filename().string().c_str(), w.c_str());
  }
}

// A picture has words of the common language when an argument holds a CJK character.
bool hasCjk(const Params &params) {
  for (const auto &[key, value] : params.all())
    for (size_t i = 0; i + 2 < value.size(); ++i) {
      unsigned char b0 = value[i], b1 = value[i + 1], b2 = value[i + 2];
      if ((b0 & 0xf0) == 0xe0 && (b1 & 0xc0) == 0x80 && (b2 & 0xc0) == 0x80 &&
          (((b0 & 0x0f) << 12) | ((b1 & 0x3f) << 6) | (b2 & 0x3f)) >= 0x2e80)
        return true;
    }
  return false;
}

// Each language's pictures: every manifest picture with words drawn again with that
// language's arguments, and the story pictures from its story files. Every picture with
// words must have them in every language; the names of those pictures go to `texts`.
std::string addLanguages(const fs::path &source, Plan &plan, const std::vector<Entry> &manifestEntries,
                         std::set<std::string> &texts) {
  std::string problems;
  std::set<std::string> storyPaths;
  for (const Entry &e : plan.entries)
    storyPaths.insert(e.path);
  for (const char *language : kLanguages) {
    std::vector<Entry> words;
    std::string error;
    for (const fs::path &f : textFiles(source / "art" / language, nullptr)) {
      std::string text;
      if (!readFile(f, text))
        return "cannot read " + f.string() + "\n";
      plan.inputs += text;
      if (!parseTranslation(text, fs::relative(f, source).generic_string(), words, error))
        return error + "\n";
    }
    std::map<std::string, const Entry *> byPath;
    for (const Entry &w : words)
      if (!byPath.emplace(w.path, &w).second)
        problems += w.origin + ": " + w.path + " has its words twice\n";
    std::set<std::string> used;
    for (const Entry &e : manifestEntries) {
      auto found = byPath.find(e.path);
      if (found == byPath.end()) {
        if (hasCjk(e.params) && e.sheet.empty())
          problems += e.origin + ": " + e.path + " has words but none in " + language + "\n";
        continue;
      }
      if (!e.sheet.empty()) {
        problems += found->second->origin + ": " + e.path +
                    " is a frame of a sheet; only pictures of their own " + "can have words\n";
        continue;
      }
      used.insert(e.path);
      texts.insert(e.path);
      Entry translated = e;
      translated.path = std::string(language) + "/" + e.path;
      translated.origin = found->second->origin;
      for (const auto &[key, value] : found->second->params.all())
        translated.params.set(key, value);
      // For the words a recipe draws of its own (the tutorials' diagrams).
      translated.params.set("lang", language);
      plan.entries.push_back(std::move(translated));
    }
    for (const Entry &w : words)
      if (!used.count(w.path) && !std::any_of(manifestEntries.begin(), manifestEntries.end(),
                                              [&](const Entry &e) { return e.path == w.path; }))
        problems += w.origin + ": no picture " + w.path + " in the manifests\n";
    size_t before = plan.entries.size();
    expandStories(source, plan, language, nullptr);
    std::set<std::string> translatedStories;
    for (size_t i = before; i < plan.entries.size(); ++i)
      translatedStories.insert(plan.entries[i].path.substr(std::string(language).size() + 1));
    for (const std::string &path : storyPaths) {
      texts.insert(path);
      if (!translatedStories.count(path))
        problems += std::string(language) + "/xml: no words for " + path + "\n";
    }
  }
  return problems;
}

// Every output named once, inside the folder, by a known recipe that makes its kind of file.
std::string checkPlan(const Recipes &recipes, Plan &plan) {
  std::string problems;
  auto claim = [&](const std::string &path, const std::string &origin) {
    if (!insideFolder(path))
      problems += origin + ": " + path + " is not a name inside the asset folder\n";
    else if (auto [it, fresh] = plan.outputs.emplace(path, origin); !fresh)
      problems += origin + ": " + path + " is already made at " + it->second + "\n";
  };
  std::set<std::string> frames;
  for (size_t i = 0; i < plan.entries.size(); ++i) {
    const Entry &e = plan.entries[i];
    bool isSound = recipes.sounds.count(e.recipe) != 0;
    if (!isSound && !recipes.pictures.count(e.recipe)) {
      problems += e.origin + ": unknown recipe \"" + e.recipe + "\"\n";
      continue;
    }
    std::string ext = extension(e.path);
    bool soundName = ext == ".wav" || ext == ".mp3" || ext == ".ogg",
         pictureName = ext == ".png" || ext == ".jpg";
    if (isSound ? !soundName : !pictureName)
      problems += e.origin + ": recipe \"" + e.recipe + "\" cannot make " + e.path + "\n";
    if (e.sheet.empty())
      claim(e.path, e.origin);
    else if (!frames.insert(e.sheet + "\n" + e.path).second)
      problems += e.origin + ": frame " + e.path + " twice in " + e.sheet + "\n";
    else
      plan.sheetFrames[e.sheet].push_back(i);
  }
  for (const Sheet &s : plan.manifest.sheets) {
    claim(s.file, s.origin);
    claim(s.texture, s.origin);
    if (!plan.sheetFrames.count(s.file))
      problems += s.origin + ": sheet " + s.file + " has no frames\n";
  }
  return problems;
}

// The hand-written assets travel as they are.
std::string collectCopies(const fs::path &source, Plan &plan) {
  for (auto it = fs::recursive_directory_iterator(source); it != fs::recursive_directory_iterator(); ++it) {
    std::string rel = fs::relative(it->path(), source).generic_string();
    if (it->is_directory() && rel == "art") {
      it.disable_recursion_pending();
      continue;
    }
    if (!it->is_regular_file() || it->path().filename() == "README.md")
      continue;
    if (plan.outputs.count(rel))
      return rel + " is both a source asset and made by a manifest";
    plan.copies.push_back({it->path(), rel});
  }
  return "";
}

// The stamp: a key of the inputs and of this program, then the files the run made or copied.
struct Stamp {
  std::string key;
  std::set<std::string> files;
};

Stamp readStamp(const fs::path &out) {
  std::string text;
  readFile(out / kStampName, text);
  std::istringstream in(text);
  Stamp stamp;
  std::getline(in, stamp.key);
  for (std::string line; std::getline(in, line);)
    stamp.files.insert(line);
  return stamp;
}

struct Job {
  std::string bytes; // the encoded file, for a file entry
  Canvas picture;    // the frame, for a sheet entry
  std::string error;
};

// An argument the recipe never asked for while drawing the entry does nothing: most often
// a misspelt name. "" when every argument was read.
std::string unknownArguments(const Entry &e, const Params &params) {
  std::vector<std::string> unread = params.unread();
  // artgen itself gives a language's pictures "lang"; only the recipes with words of their own read it.
  std::erase(unread, "lang");
  if (unread.empty())
    return "";
  std::string names, known;
  for (const std::string &key : unread)
    names += (names.empty() ? "" : ", ") + key;
  for (const std::string &key : params.read())
    known += (known.empty() ? "" : ", ") + key;
  return e.origin + ": recipe \"" + e.recipe + "\" takes no argument " + names + " (it reads " +
         (known.empty() ? "none" : known) + ")";
}

// Draws every entry, on all cores.
std::vector<Job> draw(const Recipes &recipes, const std::vector<Entry> &entries) {
  // Level 6 packs about as small as the default 8, and faster.
  stbi_write_png_compression_level = 6;
  // Fonts load once here; drawing text from many threads then only reads them.
  tv::FontCache::shared().font("")->readAllFaces();
  tv::FontCache::shared().font("/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf")->readAllFaces();
  std::vector<Job> jobs(entries.size());
  std::atomic<size_t> next{0};
  auto work = [&] {
    for (size_t i; (i = next++) < jobs.size();) {
      // Each job reads its own copy, which then knows the arguments the recipe asked for.
      const Entry &e = entries[i];
      const Params params = e.params;
      if (auto s = recipes.sounds.find(e.recipe); s != recipes.sounds.end()) {
        std::vector<uint8_t> wav = encodeWav(s->second(params));
        jobs[i].bytes.assign(wav.begin(), wav.end());
        jobs[i].error = unknownArguments(e, params);
        continue;
      }
      Canvas picture = recipes.pictures.at(e.recipe)(params);
      const bool jpg = extension(e.path) == ".jpg";
      const int quality = jpg ? params.integer("quality", 88) : 0;
      const std::string textProblem = takeTextProblem(); // taken in any case: it is the picture's own
      if (std::string unknown = unknownArguments(e, params); !unknown.empty()) {
        jobs[i].error = unknown;
      } else if (!textProblem.empty()) {
        jobs[i].error = e.origin + ": " + e.path + ": the words do not fit: " + textProblem;
      } else if (picture.width() == 0 || picture.height() == 0) {
        jobs[i].error = e.origin + ": " + e.path + " came out empty";
      } else if (!e.sheet.empty()) {
        jobs[i].picture = std::move(picture);
      } else {
        std::vector<uint8_t> bytes = jpg ? picture.encodeJpg(quality) : picture.encodePng();
        jobs[i].bytes.assign(bytes.begin(), bytes.end());
      }
    }
  };
  std::vector<std::thread> threads;
  unsigned n = std::max(1u, std::min(16u, std::thread::hardware_concurrency()));
  for (unsigned t = 0; t < n; ++t)
    threads.emplace_back(work);
  for (std::thread &t : threads)
    t.join();
  return jobs;
}

// Writes the drawn files and packs the sheets; the number of files written.
size_t writeDrawn(const Plan &plan, const std::vector<Job> &jobs, const fs::path &out, std::string &errors) {
  size_t written = 0;
  for (size_t i = 0; i < jobs.size(); ++i) {
    errors += jobs[i].error.empty() ? "" : jobs[i].error + "\n";
    if (plan.entries[i].sheet.empty() && jobs[i].error.empty())
      written += writeIfChanged(out / plan.entries[i].path, jobs[i].bytes, errors);
  }
  for (const Sheet &s : plan.manifest.sheets) {
    std::vector<NamedFrame> frames;
    for (size_t i : plan.sheetFrames.at(s.file))
      frames.push_back({plan.entries[i].path, jobs[i].picture});
    fs::path sheetDir = fs::path(s.file).parent_path(), texture = fs::path(s.texture);
    std::string textureName =
        sheetDir == texture.parent_path() ? texture.filename().string() : texture.generic_string();
    PackedSheet packed = packSheet(frames, textureName);
    std::vector<uint8_t> png = packed.texture.encodePng();
    written += writeIfChanged(out / s.texture, std::string(png.begin(), png.end()), errors);
    written += writeIfChanged(out / s.file, packed.description, errors);
  }
  return written;
}

int fail(const std::string &message) {
  std::fprintf(stderr, "artgen: %s\n", message.c_str());
  return 1;
}

} // namespace

int main(int argc, char **argv) {
  if (argc != 3)
    return fail("usage: artgen SOURCE_ASSETS OUT_DIR");
  auto started = std::chrono::steady_clock::now();
  fs::path source = argv[1], out = argv[2];
  if (!fs::is_directory(source))
    return fail("no asset folder " + source.string());

  Plan plan;
  std::string error;
  if (!readManifests(source, plan, error))
    return fail(error);
  std::vector<Entry> manifestEntries;
  expandStories(source, plan, "", &manifestEntries);
  std::set<std::string> texts;
  if (std::string problems = addLanguages(source, plan, manifestEntries, texts); !problems.empty())
    return fail("language problems:\n" + problems);
  plan.entries.insert(plan.entries.begin(), manifestEntries.begin(), manifestEntries.end());
  Recipes recipes;
  addGemRecipes(recipes);
  addUiRecipes(recipes);
  addTextRecipes(recipes);
  addSceneRecipes(recipes);
  addCreatureRecipes(recipes);
  addEffectRecipes(recipes);
  addSoundRecipes(recipes);
  if (std::string problems = checkPlan(recipes, plan); !problems.empty())
    return fail("manifest problems:\n" + problems);
  if (std::string problem = collectCopies(source, plan); !problem.empty())
    return fail(problem);

  // The same inputs and the same program make the same files: an unchanged run only
  // checks the copies.
  std::string self;
  readFile("/proc/self/exe", self);
  std::string key = std::to_string(fnv(plan.inputs, fnv(self)));
  Stamp previous = readStamp(out);
  bool upToDate = previous.key == key;
  for (const auto &[path, origin] : plan.outputs)
    upToDate = upToDate && fs::exists(out / path);

  std::string errors;
  size_t written = upToDate ? 0 : writeDrawn(plan, draw(recipes, plan.entries), out, errors);
  size_t copied = 0;
  for (const auto &[from, rel] : plan.copies) {
    std::string bytes;
    if (readFile(from, bytes))
      copied += writeIfChanged(out / rel, bytes, errors);
    else
      errors += "cannot read " + from.string() + "\n";
  }
  // The pictures with words, for whoever checks that a screen in one language shows none
  // of the other's.
  std::string textList;
  for (const std::string &path : texts)
    textList += path + "\n";
  writeIfChanged(out / kTextPictures, textList, errors);
  if (!errors.empty())
    return fail("failed:\n" + errors);

  // Files made or copied before that are made no more would otherwise linger.
  Stamp stamp{key, {kTextPictures}};
  for (const auto &[path, origin] : plan.outputs)
    stamp.files.insert(path);
  for (const auto &[from, rel] : plan.copies)
    stamp.files.insert(rel);
  for (const std::string &old : previous.files)
    if (!stamp.files.count(old) && insideFolder(old)) {
      std::error_code ec;
      fs::remove(out / old, ec);
    }
  std::string text = stamp.key + "\n";
  for (const std::string &path : stamp.files)
    text += path + "\n";
  fs::create_directories(out);
  std::ofstream(out / kStampName, std::ios::binary | std::ios::trunc) << text;

  double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  std::printf("artgen: %zu generated files%s, %zu written, %zu copied in %.2f s\n", plan.outputs.size(),
              upToDate ? " up to date" : "", written, copied, seconds);
  return 0;
}
