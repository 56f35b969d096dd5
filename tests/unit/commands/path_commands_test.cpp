// Path text operations and the well-known folders.
#include <gtest/gtest.h>

#include "commands_app.h"
#include "path_ops.h"
#include "temp_home.h"

namespace {

using platform::Json;
namespace ops = platform::path_ops;

// Each pair is an input and its normalised form: an empty path becomes ".", ".." above the root of
// an absolute path is dropped ("/../a//b" gives "/a/b") but kept on a relative path ("a/../.."
// gives ".."), and repeated or trailing slashes collapse.
TEST(PathOps, Normalize) {
  const std::pair<const char*, const char*> cases[] = {
      {"", "."},
      {"a/./b/../c/", "a/c"},
      {"/../a//b", "/a/b"},
      {"../../a", "../../a"},
      {"a/../..", ".."},
      {"/", "/"},
      {"a/..", "."},
      {"//a/", "/a"},
  };
  // The input is streamed into the failure message so that a failing case names itself.
  for (auto [in, out] : cases) EXPECT_EQ(ops::normalize(in), out) << in;
}

TEST(PathOps, JoinAndResolve) {
  // The expected values differ between join and resolve: join skips the empty part and appends
  // "/b" as a plain segment, so "a/b/../c" normalises to "a/c", while resolve restarts at the
  // absolute "/b", so "/b/../c" gives "/c".
  std::vector<std::string> parts{"a", "", "/b", "../c"};
  EXPECT_EQ(ops::join(parts), "a/c");
  EXPECT_EQ(ops::resolve(parts, "/cwd"), "/c");
  // With only relative parts the result is anchored at the working folder: "/cwd/x/y/.."
  // normalises to "/cwd/x".
  std::vector<std::string> relative{"x", "y/.."};
  EXPECT_EQ(ops::resolve(relative, "/cwd"), "/cwd/x");
  // With no parts at all the working folder itself is the answer.
  EXPECT_EQ(ops::resolve({}, "/cwd"), "/cwd");
}

TEST(PathOps, Components) {
  struct Case {
    const char* path;
    const char* dirname;
    const char* basename;
    const char* extname;
  };
  // Only the last dot counts ("c.tar.gz" gives ".gz"), a trailing slash is dropped before
  // splitting, a leading dot alone ("/.bashrc") is no extension, and a trailing dot gives "." as
  // the extension.
  const Case cases[] = {
      {"/a/b/c.tar.gz", "/a/b", "c.tar.gz", ".gz"},
      {"c.txt", ".", "c.txt", ".txt"},
      {"/a/b/", "/a", "b", ""},
      {"/", "/", "", ""},
      {"/.bashrc", "/", ".bashrc", ""},
      {"a.", ".", "a.", "."},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ops::dirname(c.path), c.dirname) << c.path;
    EXPECT_EQ(ops::basename(c.path), c.basename) << c.path;
    EXPECT_EQ(ops::extname(c.path), c.extname) << c.path;
  }
  // The suffix to strip is accepted with or without its dot.
  EXPECT_EQ(ops::basename("/a/c.txt", "txt"), "c");
  EXPECT_EQ(ops::basename("/a/c.txt", ".txt"), "c");
  // When stripping would leave nothing, the name comes back whole.
  EXPECT_EQ(ops::basename("/a/.txt", ".txt"), ".txt");
}

// The fixture points HOME and the XDG variables into a throwaway folder and writes a
// user-dirs.dirs file there, so resolve_directory answers from a known environment; TempHome puts
// the variables back when the fixture is destroyed.
class ResolveDirectory : public testing::Test {
 protected:
  ResolveDirectory() {
    home.set_env("HOME", home.root().string());
    home.set_env("XDG_CONFIG_HOME", (home.root() / "conf").string());
    // A relative value is set on purpose; the Data case expects it to be ignored in favour of the
    // default below home.
    home.set_env("XDG_DATA_HOME", "relative/is/ignored");
    // These are unset rather than empty, so Cache falls back below home and Runtime has no answer.
    home.set_env("XDG_CACHE_HOME", std::nullopt);
    home.set_env("XDG_RUNTIME_DIR", std::nullopt);
    // The music entry uses $HOME, which the expected "root/Tunes" shows is expanded; the download
    // entry is absolute and expected verbatim.
    kv_test::write_text(home.root() / "conf" / "user-dirs.dirs",
                        "# written by xdg-user-dirs-update\n"
                        "XDG_MUSIC_DIR=\"$HOME/Tunes\"\n"
                        "XDG_DOWNLOAD_DIR=\"/mnt/downloads\"\n");
  }
  // Goes through the same page-call route a page would use; a null path means no extra path is
  // appended.
  std::expected<Json, std::string> resolve(int directory, Json path = nullptr) {
    return app.call("main", "plugin:path|resolve_directory",
                    {{"directory", directory}, {"path", path}});
  }

  kv_test::TempHome home;
  kv_test::CommandsApp app;
};

TEST_F(ResolveDirectory, FindsFoldersTheXdgWay) {
  std::string root = home.root().string();
  std::string id = app.app().context().config.identifier;
  const std::pair<int, std::string> cases[] = {
      {1, root + "/Tunes"},                          // Audio, from user-dirs.dirs
      {2, root + "/.cache"},                         // Cache, unset: below home
      {3, root + "/conf"},                           // Config
      {4, root + "/.local/share"},                   // Data: a relative value is ignored
      {7, "/mnt/downloads"},                         // Download
      {13, root + "/conf/" + id},                    // AppConfig
      {17, root + "/.local/share/" + id + "/logs"},  // AppLog
      {18, root + "/Desktop"},                       // Desktop falls back below home
      {21, root},                                    // Home
  };
  for (const auto& [directory, path] : cases) {
    auto answer = resolve(directory);
    ASSERT_TRUE(answer) << directory << ": " << answer.error();
    EXPECT_EQ(*answer, path) << directory;
  }
  // A relative path is joined below the resolved folder and normalised, so "settings/../app.json"
  // ends as "<root>/conf/<identifier>/app.json".
  EXPECT_EQ(resolve(13, "settings/../app.json").value_or(""), root + "/conf/" + id + "/app.json");
}

TEST_F(ResolveDirectory, UnknownFolders) {
  // Each of these numbers fails with the same generic error, whether the folder is unset or the
  // number is out of range.
  for (int directory : {6, 22, 0, 24}) {  // Document and Runtime unset; no such numbers
    auto answer = resolve(directory);
    ASSERT_FALSE(answer) << directory;
    EXPECT_EQ(answer.error(), "unknown path");
  }
  // A string where the number belongs is refused while decoding arguments, with the argument and
  // the command named in the message.
  auto bad = app.call("main", "plugin:path|resolve_directory", {{"directory", "Home"}});
  ASSERT_FALSE(bad);
  EXPECT_EQ(bad.error(),
            "invalid argument `directory` of plugin:path|resolve_directory: expected a "
            "BaseDirectory");
}

TEST(PathCommands, AnswerThroughPageCalls) {
  kv_test::CommandsApp app;
  EXPECT_EQ(app.call("main", "plugin:path|join", {{"paths", {"/a", "b/../c"}}}).value_or(""),
            "/a/c");
  EXPECT_EQ(
      app.call("main", "plugin:path|basename", {{"path", "/x/y.js"}, {"ext", "js"}}).value_or(""),
      "y");
  // value_or(true) makes an error fail the check too, since only a successful false matches.
  EXPECT_EQ(app.call("main", "plugin:path|is_absolute", {{"path", "x"}}).value_or(true), false);
  // A single non-string element makes the whole call fail rather than being skipped.
  auto bad = app.call("main", "plugin:path|join", {{"paths", {"a", 1}}});
  ASSERT_FALSE(bad);
  EXPECT_EQ(bad.error(), "invalid argument `paths` of plugin:path|join: expected strings");
}

}  // namespace
