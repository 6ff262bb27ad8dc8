// Every program reads its command line the same way: --help on standard output and exit 0,
// --version, both option forms, and a mistake named on standard error with exit 2.
#include <gtest/gtest.h>

#include <string>

#include "tests/support/CaseName.h"
#include "tests/support/EngineTest.h"
#include "tests/support/RunProgram.h"

namespace {

using tv::test::ProgramRun;

// One command with what it must answer. The name identifies the case, and command is put behind
// the build folder and a slash, so it starts with the program's name and may carry arguments.
struct Line {
  const char *name;
  const char *command; // after the build folder
  int status;
  const char *firstLine; // the output's first line, or where it starts
  // GoogleTest finds this by argument-dependent lookup when it prints a parameter. Without it a
  // failing case would be shown as the raw bytes of the struct.
  friend void PrintTo(const Line &line, std::ostream *out) { tv::test::printName(line, out); }
};

// TAVRIN_VERSION is joined to the text before it by the preprocessor's literal concatenation, so
// it must be defined as a string literal. Help and version rows expect status 0, and rows with a
// mistake expect 2; the status also decides which output stream is compared, so a row with the
// wrong status looks at the wrong stream.
const Line kLines[] = {
    {"GameHelp", "tavrin --help", 0, "Usage: tavrin [options]"},
    {"GameShortHelp", "tavrin -h", 0, "Usage: tavrin [options]"},
    {"GameVersion", "tavrin --version", 0, "tavrin " TAVRIN_VERSION},
    {"GameUnknownOption", "tavrin --frobnicate", 2, "tavrin: unknown option '--frobnicate'"},
    {"GameMissingValue", "tavrin --headless --stage", 2, "tavrin: --stage needs a value"},
    {"GameFlagWithValue", "tavrin --headless=yes", 2, "tavrin: --headless takes no value"},
    {"GameBadValueJoined", "tavrin --stage=0:3", 2, "tavrin: --stage wants MAP:STAGE"},
    {"GameBadService", "tavrin --service notaurl", 2,
     "tavrin: --service wants an http:// or https:// address"},
    {"GameStray", "tavrin --headless stray", 2, "tavrin: unexpected argument 'stray'"},
    {"GameBadLanguage", "tavrin --lang=fr", 2, "tavrin: --lang wants zh or en, not 'fr'"},
    {"GameNoAssetFolder", "tavrin --headless --assets /nonexistent", 2,
     "tavrin: no asset folder '/nonexistent'"},
    {"ServiceHelp", "tavrin-service --help", 0, "Usage: tavrin-service [options]"},
    {"ServiceVersion", "tavrin-service --version", 0, "tavrin-service " TAVRIN_VERSION},
    {"ServiceUnknownOption", "tavrin-service --frobnicate", 2,
     "tavrin-service: unknown option '--frobnicate'"},
    {"ServiceMissingValue", "tavrin-service --listen", 2, "tavrin-service: --listen needs a value"},
    {"ServiceBadValueJoined", "tavrin-service --workers=0", 2, "tavrin-service: --workers wants 1 to 256"},
    {"ToolVersion", "tavrin-tool --version", 0, "tavrin-tool " TAVRIN_VERSION},
    {"ToolHelp", "tavrin-tool --help", 0, "usage: tavrin-tool"},
    {"CheckVersion", "content-check --version", 0, "content-check " TAVRIN_VERSION},
    {"CheckHelp", "content-check --help", 0, "usage: content-check"},
    {"ToolNoJob", "tavrin-tool", 2, "tavrin-tool: which job? (new-save, stage or shot)"},
    {"ToolUnknownJob", "tavrin-tool frob", 2, "tavrin-tool: no job 'frob' (new-save, stage or shot)"},
    {"ToolMissingDir", "tavrin-tool new-save", 2, "tavrin-tool: new-save needs --dir DIR"},
    {"ToolUnknownOption", "tavrin-tool new-save --dir=/tmp/x --frob", 2,
     "tavrin-tool: new-save: unknown option '--frob'"},
    {"ToolBadStage", "tavrin-tool stage --json 2:x", 2, "tavrin-tool: stage: '2:x' is not MAP:STAGE"},
    {"ToolNoAssetFolder", "tavrin-tool stage 2:3 --assets=/nonexistent", 2,
     "tavrin-tool: no asset folder '/nonexistent'"},
    {"CheckNoFolder", "content-check", 2, "content-check: no asset folder given"},
    {"CheckUnknownOption", "content-check --frob", 2, "content-check: unknown option '--frob'"},
    {"PlaytestBadRuns", "tavrin-playtest --runs=x", 2,
     "tavrin-playtest: --runs wants a number from 1, not 'x'"},
    {"PlaytestMissingValue", "tavrin-playtest --bot", 2, "tavrin-playtest: --bot needs a value"},
    {"PlaytestVersion", "tavrin-playtest --version", 0, "tavrin-playtest " TAVRIN_VERSION},
    {"PlaytestHelp", "tavrin-playtest --help", 0, "Usage: tavrin-playtest"},
};

class CommandLineTest : public ::testing::TestWithParam<Line> {};

TEST_P(CommandLineTest, ExitsAndSaysAsTheConventionsHave) {
  const Line &line = GetParam();
  // Standard output alone for what should go there, both joined for a mistake.
  bool ok = line.status == 0;
  // The order of the redirections matters. For a mistake, 2>&1 first points standard error at the
  // captured output, and then standard output is sent to /dev/null, so the message must arrive on
  // standard error. The other way round both would be discarded and the output would be empty. The
  // parentheses keep these redirections with the inner command.
  ProgramRun run = tv::test::runProgram("(" + std::string(TAVRIN_BINARY_DIR) + "/" + line.command +
                                        (ok ? " 2>/dev/null)" : " 2>&1 >/dev/null)"));
  EXPECT_EQ(run.status, line.status) << run.output;
  // Searching backwards from position 0 can match only at the very start, so this is a prefix
  // test. Text after the prefix is free to change, but anything printed ahead of it on the same
  // stream fails the case.
  EXPECT_EQ(run.output.rfind(line.firstLine, 0), 0u) << run.output;
}

INSTANTIATE_TEST_SUITE_P(Programs, CommandLineTest, ::testing::ValuesIn(kLines), tv::test::CaseName());

// The board's diagnostic lines stay off the terminal unless asked for.
TEST(QuietTerminal, TheDemoPrintsNoDiagnosticLinesUnlessVerbose) {
  tv::test::TempDir dir;
  // The same command serves all three runs, so the extra option or the environment variable is the
  // only difference between them.
  std::string demo =
      std::string(TAVRIN_BINARY_DIR) + "/tavrin --headless --demo --shots " + dir.file("shots");
  ProgramRun quiet = tv::test::runProgram(demo);
  EXPECT_EQ(quiet.status, 0) << quiet.output;
  // Eight plus signs are enough to fail here, while the verbose run is expected to show twenty and
  // the words after them. The check for silence is thus the wider one, and the verbose run proves
  // that the demo does reach code that prints such a line.
  EXPECT_EQ(quiet.output.find("++++++++"), std::string::npos) << quiet.output;
  EXPECT_EQ(quiet.output.find("no font file"), std::string::npos) << quiet.output;
  ProgramRun verbose = tv::test::runProgram(demo + " --verbose");
  EXPECT_EQ(verbose.status, 0) << verbose.output;
  EXPECT_NE(verbose.output.find("++++++++++++++++++++ pos1.col:"), std::string::npos) << verbose.output;
  // The variable is set in front of the command, so it holds for this one run and does not leak
  // into the test process. It must bring out the board lines without --verbose.
  EXPECT_NE(tv::test::runProgram("TAVRIN_LOG=debug " + demo).output.find("++++++++++++++++++++ pos1.col:"),
            std::string::npos);
}

} // namespace
