// The two Debian packages, made by cpack from this build, unpacked into a throwaway root and
// run from there as an installed game and service would be.
#include <gtest/gtest.h>
#include <httplib.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <thread>

#include "tests/support/EngineTest.h"
#include "tests/support/RunProgram.h"

namespace {

using tv::test::ProgramRun;
using tv::test::runProgram;

std::string contents(const std::string &path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// A run of a program installed under `root`, with nothing of the build tree around it: no
// asset folder named, a home of its own, started in that home.
ProgramRun installed(const std::string &root, const tv::test::TempDir &home, const std::string &command) {
  return runProgram("cd " + home.path() + " && env -u TAVRIN_ASSETS HOME=" + home.path() +
                    " XDG_CONFIG_HOME=" + home.path() + " XDG_CACHE_HOME=" + home.file("cache") + " " + root +
                    "/usr/bin/" + command);
}

// One test, since making the packages is most of its time.
TEST(PackageTest, BothPackagesInstallAndRunFromAThrowawayRoot) {
  tv::test::TempDir packages, home;
  ProgramRun made =
      runProgram("cpack --config " TAVRIN_BINARY_DIR "/CPackConfig.cmake -G DEB -B " + packages.path());
  ASSERT_EQ(made.status, 0) << made.output;
  std::string root = packages.file("root");
  for (const char *deb : {"tavrin_" TAVRIN_VERSION "_", "tavrin-service_" TAVRIN_VERSION "_"}) {
    ProgramRun unpacked = runProgram("dpkg-deb -x " + packages.path() + "/" + deb + "*.deb " + root);
    ASSERT_EQ(unpacked.status, 0) << unpacked.output;
  }

  // What a desktop looks for.
  for (const char *file :
       {"/usr/bin/tavrin", "/usr/share/applications/tavrin.desktop",
        "/usr/share/icons/hicolor/48x48/apps/tavrin.png", "/usr/share/icons/hicolor/256x256/apps/tavrin.png",
        "/usr/share/metainfo/io.github.tavrin.Tavrin.metainfo.xml", "/usr/share/man/man6/tavrin.6.gz",
        "/usr/share/man/man8/tavrin-service.8.gz", "/usr/share/tavrin/assets/xml/check_point.xml",
        "/usr/share/tavrin/content-check/expected-files.txt"})
    EXPECT_TRUE(std::filesystem::exists(root + file)) << file;
  std::string desktop = contents(root + "/usr/share/applications/tavrin.desktop");
  EXPECT_NE(desktop.find("\nExec=tavrin\n"), std::string::npos) << desktop;
  EXPECT_NE(desktop.find("\nIcon=tavrin\n"), std::string::npos) << desktop;
  EXPECT_NE(contents(root + "/usr/share/metainfo/io.github.tavrin.Tavrin.metainfo.xml")
                .find("<release version=\"" TAVRIN_VERSION "\""),
            std::string::npos);
  EXPECT_EQ(installed(root, home, "tavrin --version").output, "tavrin " TAVRIN_VERSION "\n");

  // The game plays from its own assets; the screenshots go to the user's cache, not the
  // folder it was started in.
  ProgramRun demo = installed(root, home, "tavrin --headless --demo");
  EXPECT_EQ(demo.status, 0) << demo.output;
  EXPECT_TRUE(std::filesystem::exists(home.file("cache/tavrin/demo/06-results.png"))) << demo.output;
  EXPECT_FALSE(std::filesystem::exists(home.file("tavrin-demo")));
  ProgramRun check = installed(root, home, "content-check " + root + "/usr/share/tavrin/assets");
  EXPECT_EQ(check.status, 0) << check.output;

  // The service answers, and its unit names it where it is installed.
  std::string unit = contents(root + "/usr/lib/systemd/system/tavrin-service.service");
  EXPECT_NE(unit.find("\nExecStart=/usr/bin/tavrin-service "), std::string::npos) << unit;
  EXPECT_NE(unit.find("\nStateDirectory=tavrin\n"), std::string::npos) << unit;
  installed(root, home,
            "tavrin-service --listen 127.0.0.1:0 --data-dir " + home.path() + " >" + home.file("out") +
                " 2>&1 & echo $! >" + home.file("pid"));
  std::smatch port;
  std::string out;
  for (int i = 0;
       i < 500 && !std::regex_search(out, port, std::regex("listening on http://127.0.0.1:(\\d+)/")); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    out = contents(home.file("out"));
  }
  ASSERT_FALSE(port.empty()) << out;
  httplib::Client client("127.0.0.1", std::stoi(port[1]));
  auto reply = client.Get("/healthz");
  ASSERT_TRUE(reply);
  EXPECT_EQ(reply->status, 200) << reply->body;
  EXPECT_TRUE(std::filesystem::exists(root + "/usr/share/doc/tavrin-service/service.conf.example"));
  EXPECT_EQ(installed(root, home,
                      "tavrin-service --config " + root +
                          "/usr/share/doc/tavrin-service/service.conf.example --version")
                .status,
            0);
  // Stopped and gone before its folder is.
  runProgram("pid=$(cat " + home.file("pid") +
             "); kill $pid; while kill -0 $pid 2>/dev/null; do sleep 0.05; done");
}

} // namespace
