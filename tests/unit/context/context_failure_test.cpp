/*
 * Runs prebuilt programs as child processes with a bare environment and a fresh home, capturing
 * their standard error through a pipe. The failure tests first compute the expected parser message
 * in-process, then require the child's whole stderr to be a fixed three-line report carrying that
 * message, exit status 101, and a home it left empty. The success test requires status 0 and no
 * output at all.
 */
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "platform/semver.h"
#include "platform/urlpattern.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

struct Outcome {
  int status = -1;  // exit status, or -1 when killed by a signal
  std::string err;
};

// A fresh home for the child, so that anything it would write shows up.
class ChildHome {
 public:
  ChildHome() {
    std::string templ = (fs::temp_directory_path() / "kv-context-XXXXXX").string();
    dir_ = mkdtemp(templ.data());
  }
  ~ChildHome() { fs::remove_all(dir_); }
  const fs::path& dir() const { return dir_; }
  bool empty() const { return fs::is_empty(dir_); }

 private:
  fs::path dir_;
};

Outcome run_child(const char* program, const ChildHome& home) {
  int pipe_fds[2];
  EXPECT_EQ(pipe(pipe_fds), 0);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // The child's stderr becomes the pipe's write end; both original descriptors are closed in the
  // child so that only the duplicate stays open there.
  posix_spawn_file_actions_adddup2(&actions, pipe_fds[1], STDERR_FILENO);
  posix_spawn_file_actions_addclose(&actions, pipe_fds[0]);
  posix_spawn_file_actions_addclose(&actions, pipe_fds[1]);
  // Only these variables reach the child, so every folder it could write to lies inside the fresh
  // home; ASAN_OPTIONS is passed on when set so sanitizer builds behave alike.
  std::vector<std::string> env = {
      "HOME=" + home.dir().string(), "XDG_RUNTIME_DIR=" + home.dir().string(),
      "XDG_CONFIG_HOME=" + (home.dir() / "config").string(),
      "XDG_DATA_HOME=" + (home.dir() / "data").string(), "PATH=/usr/bin:/bin"};
  if (const char* asan = std::getenv("ASAN_OPTIONS"))
    env.push_back(std::string("ASAN_OPTIONS=") + asan);
  std::vector<char*> envp;
  for (auto& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);
  char* argv[] = {const_cast<char*>(program), nullptr};
  pid_t pid = 0;
  int rc = posix_spawn(&pid, program, &actions, nullptr, argv, envp.data());
  posix_spawn_file_actions_destroy(&actions);
  // The parent must close its write end before reading, or read never reaches end-of-file and the
  // loop blocks.
  close(pipe_fds[1]);
  Outcome out;
  char buf[4096];
  for (ssize_t n; (n = read(pipe_fds[0], buf, sizeof buf)) > 0;)
    out.err.append(buf, static_cast<size_t>(n));
  close(pipe_fds[0]);
  EXPECT_EQ(rc, 0) << program;
  // When spawning failed there is no child to wait for, and status stays -1.
  if (rc != 0) return out;
  int status = 0;
  waitpid(pid, &status, 0);
  out.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return out;
}

// The panic report of the context thread (after the blank line that the report starts
// with), the parser's description and the shell's one-line message, and nothing else.
void expect_failed_build(const Outcome& out, const std::string& description) {
  // regex_match needs the whole output to match, so any extra line fails; source line and column
  // are matched loosely, and group 1 captures the description.
  const std::regex report(
      "\n?thread 'kv-context' panicked at src/lib\\.cpp:[0-9]+:[0-9]+:\n"
      "called `Result::unwrap\\(\\)` on an `Err` value: (.*)\n"
      "the generated application context failed during its creation\n");
  std::smatch m;
  ASSERT_TRUE(std::regex_match(out.err, m, report)) << out.err;
  EXPECT_EQ(m[1].str(), description);
  EXPECT_EQ(out.status, 101);
}

TEST(ContextFailure, RemotePatternThatDoesNotParse) {
  auto error = platform::UrlPattern::compile("https://desk.korvane.example/(unclosed*");
  ASSERT_FALSE(error);
  ChildHome home;
  expect_failed_build(run_child(BAD_PATTERN_APP, home), error.error().message);
  // An empty home shows the child wrote nothing before failing.
  EXPECT_TRUE(home.empty());
}

TEST(ContextFailure, VersionThatIsNoSemanticVersion) {
  auto error = platform::Version::parse("1.0");
  ASSERT_FALSE(error);
  ChildHome home;
  expect_failed_build(run_child(BAD_VERSION_APP, home), error.error().message);
  EXPECT_TRUE(home.empty());
}

TEST(ContextBuild, SucceedsSilently) {
  ChildHome home;
  const Outcome out = run_child(BUILD_APP, home);
  EXPECT_EQ(out.status, 0);
  EXPECT_EQ(out.err, "");
}

}  // namespace
