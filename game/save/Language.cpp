// The language the player reads, decided once at start and changed on the options page.
#include "game/save/Language.h"

#include "engine/res/FileUtils.h"
#include "engine/res/TextureCache.h"
#include "game/common/HostBridge.h"
#include "game/save/Database.h"

#include <filesystem>

namespace {

std::string &runLanguage() {
  static std::string language;
  return language;
}

std::string &current() {
  static std::string language = "zh";
  return language;
}

// The save's choice; empty when the player never chose or the save has no such table yet.
std::string savedLanguage() {
  // Looking must not make a save: a start that stops early leaves none.
  std::error_code ec;
  if (!std::filesystem::exists(tv::FileUtils::shared().getWritablePath() + kSaveFile, ec))
    return "";
  Database::initDB(kSaveFile);
  std::string language =
      Database::tableIsExist("Language") ? Database::getText("select lang from Language") : "";
  Database::closeDB();
  return language;
}

void use(const std::string &language) {
  current() = language == "en" ? "en" : "zh";
  tv::FileUtils::shared().setLanguage(current() == "en" ? "en" : "");
}

} // namespace

void SetLanguageForRun(const std::string &language) {
  runLanguage() = language;
}

void ApplyLanguage() {
  std::string language = runLanguage();
  if (language.empty())
    language = savedLanguage();
  if (language.empty())
    language = hostLanguage();
  use(language);
}

const std::string &CurrentLanguage() {
  return current();
}

void ChooseLanguage(const std::string &language) {
  use(language);
  WriteToSave(sqlFormat("update Language set lang = %s", sqlQuote(current()).c_str()));
  // Pictures cached in the other language would come back on the next screen; what is on
  // screen keeps its own.
  tv::TextureCache::shared().removeAllTextures();
}
