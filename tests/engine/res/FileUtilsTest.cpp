#include "ResTestSupport.h"

#include "engine/res/FileUtils.h"

#include <filesystem>

namespace tv::test {
namespace {

using FileUtilsTest = ResTest;

// Found names are kept: a change of search paths or language, a file made after a name was
// missed, or a purge must still show the files as they are.
TEST_F(FileUtilsTest, LookupsFollowFilesMadeLaterAndChangedSearchPathsAndLanguage) {
  FileUtils &files = FileUtils::shared();
  const std::string language = files.language();
  files.setLanguage("");
  writeFile("a.txt", "common");
  EXPECT_EQ(files.fullPathForFilename("a.txt"), std::filesystem::absolute(pathOf("a.txt")).string());
  EXPECT_EQ(files.fullPathForFilename("b.txt"), "");
  writeFile("b.txt", "made later");
  EXPECT_EQ(files.getStringFromFile("b.txt"), "made later");

  writeFile("en/a.txt", "english");
  files.setLanguage("en");
  EXPECT_EQ(files.getStringFromFile("a.txt"), "english");
  files.setLanguage("");
  EXPECT_EQ(files.getStringFromFile("a.txt"), "common");

  TempDir front;
  files.addSearchPath(front.path(), true);
  std::filesystem::copy_file(pathOf("en/a.txt"), front.file("a.txt"));
  EXPECT_EQ(files.getStringFromFile("a.txt"), "english");
  // A file put in front of a found one counts once the paths are purged (a stage restart).
  std::filesystem::copy_file(pathOf("a.txt"), front.file("b.txt"));
  files.purgeCachedPaths();
  EXPECT_EQ(files.getStringFromFile("b.txt"), "common");
  files.setLanguage(language);
}

} // namespace
} // namespace tv::test
