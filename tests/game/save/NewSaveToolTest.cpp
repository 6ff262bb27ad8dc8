/*
 * Runs the built tavrin-tool as a separate program and checks its new-save command by exit code
 * and by the save it leaves. Code 0 means a save is there, 1 that the stage data could not be used
 * and 2 that the command line was wrong; neither failure may leave a save behind. The stage files
 * come from the fixtures unless a test supplies its own directory.
 */
#include "protocol/MD5.h"
#include "tests/game/save/SaveFixture.h"
#include "tests/support/RunProgram.h"

#include <fstream>
#include <sys/wait.h>

namespace {

class NewSaveToolTest : public SaveFixture {
protected:
  // Runs tavrin-tool with `args` and answers its exit code.
  int tool(const std::string &args) const {
    std::string program = TAVRIN_BINARY_DIR "/tavrin-tool";
    // Checked first so that an unbuilt tool is reported as such and not as a wrong exit code.
    if (!std::filesystem::exists(program)) {
      ADD_FAILURE() << program << " is missing: build the tavrin-tool target";
      return -1;
    }
    int status =
        std::system((tv::test::buildProgram("tavrin-tool") + " " + args + " >/dev/null 2>&1").c_str());
    // std::system answers a wait status, not the exit code. A tool killed by a signal gives -1 or,
    // when the shell reports it, 128 plus the signal number, so it cannot pass for 0, 1 or 2.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  std::string fixtures() const { return TAVRIN_SOURCE_DIR "/tests/game/fixtures"; }
};

TEST_F(NewSaveToolTest, MakesTheSaveTheGameMakesAtStartUp) {
  ASSERT_EQ(tool("new-save --dir " + dir_ + " --device-id abc --assets " + fixtures()), 0);
  EXPECT_EQ(value("select count(*) from sqlite_master where type='table' and name not like 'sqlite_%'"),
            "26");
  EXPECT_EQ(value("select accountID from Otherdata"), md5Hex("abc"));
  // The MD5 of "abc" starts with 900150, and those six characters follow "user".
  EXPECT_EQ(value("select PlayName from Otherdata"), "user900150");
  EXPECT_EQ(value("select count(*) from MapShanMai"), "7");
  EXPECT_EQ(value("select strData from UERLOCK").substr(0, 16), "M:1000000000000;");

  // Run again with another identifier: the existing save is kept.
  ASSERT_EQ(tool("new-save --dir " + dir_ + " --device-id other --assets " + fixtures()), 0);
  EXPECT_EQ(value("select accountID from Otherdata"), md5Hex("abc"));
}

TEST_F(NewSaveToolTest, WithoutAnIdentifierTheDesktopIdentifierKeptInTheDirectoryIsUsed) {
  ASSERT_EQ(tool("new-save --dir " + dir_ + " --assets " + fixtures()), 0);
  std::ifstream file(dir_ + "/device_id");
  std::string id;
  std::getline(file, id);
  // Asserted first, because an empty id from an unreadable file would make the hash comparison
  // meaningless.
  ASSERT_EQ(id.size(), 32u);
  EXPECT_EQ(value("select accountID from Otherdata"), md5Hex(id));
}

TEST_F(NewSaveToolTest, BadCommandLinesPrintUsageAndExitWith2) {
  // In order: no command, an unknown command, no directory, --dir without its value, and an
  // unknown option.
  for (const std::string &args :
       {std::string(""), std::string("old-save --dir ") + dir_, std::string("new-save"),
        std::string("new-save --dir"), std::string("new-save --dir ") + dir_ + " --colour red"}) {
    SCOPED_TRACE(args);
    EXPECT_EQ(tool(args), 2);
  }
  EXPECT_FALSE(std::filesystem::exists(savePath()));
}

TEST_F(NewSaveToolTest, MissingStageDataIsAnError) {
  // The directory exists but holds no stage files, so the command line is valid and the code is 1,
  // not 2.
  EXPECT_EQ(tool("new-save --dir " + dir_ + " --assets " + dir_), 1);
  EXPECT_FALSE(std::filesystem::exists(savePath()));
}

TEST_F(NewSaveToolTest, AStageFileNestedAHundredThousandDeepIsRefusedNotACrash) {
  std::string assets = dir_ + "/assets";
  std::filesystem::create_directories(assets + "/xml");
  std::string deep;
  // A parser that calls itself once per level would run out of stack here.
  for (int i = 0; i < 100000; ++i)
    deep += "<a>";
  std::ofstream(assets + "/xml/check_point.xml") << "<resources>" + deep;
  EXPECT_EQ(tool("new-save --dir " + dir_ + "/save --assets " + assets), 1);
  EXPECT_FALSE(std::filesystem::exists(dir_ + "/save/tav.db"));
}

} // namespace
