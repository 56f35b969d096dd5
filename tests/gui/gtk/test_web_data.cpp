// Website data across starts: kept per user under the application identifier, and nothing
// of it kept for an incognito window.
#include <filesystem>
#include <string>

#include "gtk_fixture.h"

namespace kvtest {
namespace {

namespace fs = std::filesystem;

// The probe's data and cache folders are expected under this identifier.
constexpr const char* kIdentifier = "example.korvane.web-data-test";

// Starts the probe (a process of its own, like a start of the program) under `home` and
// returns what the page said.
std::string start_on(const fs::path& home, const std::string& address, bool incognito = false) {
  auto launcher = platform::gtk::GObjectPtr<GSubprocessLauncher>::adopt(
      g_subprocess_launcher_new(G_SUBPROCESS_FLAGS_STDOUT_PIPE));
  // These variables put the probe's website data under the test's temporary home rather than the
  // user's.
  g_subprocess_launcher_setenv(launcher.get(), "XDG_DATA_HOME", (home / "data").c_str(), TRUE);
  g_subprocess_launcher_setenv(launcher.get(), "XDG_CACHE_HOME", (home / "cache").c_str(), TRUE);
  GError* error = nullptr;
  // When not incognito, the nullptr in the incognito slot ends the argument list early, so the
  // probe receives only the address and the identifier.
  auto process = platform::gtk::GObjectPtr<GSubprocess>::adopt(
      g_subprocess_launcher_spawn(launcher.get(), &error, KV_WEB_DATA_PROBE, address.c_str(),
                                  kIdentifier, incognito ? "incognito" : nullptr, nullptr));
  if (!process) {
    ADD_FAILURE() << error->message;
    g_error_free(error);
    return {};
  }
  char* out = nullptr;
  // communicate reads all of stdout and waits for the exit, so the exit status can be checked
  // next.
  EXPECT_TRUE(
      g_subprocess_communicate_utf8(process.get(), nullptr, nullptr, &out, nullptr, nullptr));
  // out is owned from here, and it is still read below while the owner lives.
  platform::gtk::GCharPtr owned(out);
  EXPECT_TRUE(g_subprocess_get_if_exited(process.get()) &&
              g_subprocess_get_exit_status(process.get()) == 0)
      << "the probe failed on " << address;
  return out ? std::string(out) : std::string();
}

// Every file below `folder` (none when it does not exist).
std::vector<fs::path> files_in(const fs::path& folder) {
  std::vector<fs::path> files;
  // The error_code overload returns false on an unreadable path instead of throwing.
  std::error_code ignored;
  if (!fs::exists(folder, ignored)) return files;
  for (const auto& entry : fs::recursive_directory_iterator(folder)) {
    if (!entry.is_directory()) files.push_back(entry.path());
  }
  return files;
}

class WebDataTest : public ::testing::Test {
 protected:
  WebDataTest() {
    char pattern[] = "/tmp/kv-web-data-XXXXXX";
    // mkdtemp replaces XXXXXX in place, so each test gets a fresh home that the destructor
    // removes.
    if (!mkdtemp(pattern)) throw std::runtime_error("mkdtemp failed");
    home = pattern;
  }
  ~WebDataTest() override {
    std::error_code ignored;
    fs::remove_all(home, ignored);
  }

  fs::path home;
  HttpServer site{"127.0.0.1", "cookie_server.py"};
};

TEST_F(WebDataTest, SessionCookieIsSentAgainAfterARestart) {
  EXPECT_EQ(start_on(home, site.origin() + "/set"), "set\n");
  EXPECT_EQ(start_on(home, site.origin() + "/echo"), "cookie:session=kept\n");
  // The second start sends back the cookie written by the first. The cookie database and a
  // non-empty HTTP cache must exist under the identifier.
  EXPECT_TRUE(fs::exists(home / "data" / kIdentifier / "cookies.sqlite"));
  EXPECT_FALSE(files_in(home / "cache" / kIdentifier).empty()) << "no HTTP cache";
}

TEST_F(WebDataTest, IncognitoWindowLeavesNothingBehind) {
  EXPECT_EQ(start_on(home, site.origin() + "/set", true), "set\n");
  // An incognito start leaves no files, and a later normal start sends an empty cookie line.
  EXPECT_EQ(files_in(home / "data" / kIdentifier), std::vector<fs::path>{});
  EXPECT_EQ(files_in(home / "cache" / kIdentifier), std::vector<fs::path>{});
  EXPECT_EQ(start_on(home, site.origin() + "/echo"), "cookie:\n");
}

}  // namespace
}  // namespace kvtest
