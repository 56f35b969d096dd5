// The opener's page commands, with a stand-in xdg-open on PATH and a private session bus
// with a stand-in file manager.
#include <gio/gio.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <future>
#include <thread>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "commands_app.h"
#include "opener_queue.h"
#include "temp_home.h"

namespace {

using platform::Json;
using testing::ElementsAre;
using testing::UnorderedElementsAre;

// Polls `done` for up to 20 s.
bool wait_until(const std::function<bool()>& done) {
  // 2000 polls 10 ms apart give the 20 s; `done` is checked once more after the last sleep.
  for (int i = 0; i < 2000; ++i) {
    if (done()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return done();
}

class Opener : public testing::Test {
 protected:
  // Puts a shell script named xdg-open first on PATH; it appends each argument as a line to the
  // file named by KV_OPENED. The session bus address points into the fresh home, where no bus was
  // started.
  Opener() {
    auto fake = home.root() / "bin" / "xdg-open";
    kv_test::write_text(fake, "#!/bin/sh\nprintf '%s\\n' \"$@\" >> \"$KV_OPENED\"\n");
    // Without the execute bit the script could not be started from PATH.
    chmod(fake.c_str(), 0755);
    home.set_env("PATH", (home.root() / "bin").string() + ":" + std::getenv("PATH"));
    home.set_env("KV_OPENED", opened_file().string());
    home.set_env("DBUS_SESSION_BUS_ADDRESS", "unix:path=" + (home.root() / "no-bus").string());
  }
  std::filesystem::path opened_file() const { return home.root() / "opened"; }
  // The addresses the stand-in was started with, once `count` have arrived.
  std::vector<std::string> opened(size_t count) {
    // Rereads the whole file every 10 ms, at most 500 times (5 s), until it holds at least `count`
    // lines, and returns what it last read.
    std::vector<std::string> lines;
    for (int i = 0; i < 500 && lines.size() < count; ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
      lines.clear();
      std::istringstream text(kv_test::read_text(opened_file()));
      for (std::string line; std::getline(text, line);) lines.push_back(line);
    }
    return lines;
  }

  kv_test::TempHome home;
  kv_test::CommandsApp app;
};

TEST_F(Opener, OpensAddressesOfTheScope) {
  for (const char* url : {"https://example.com/a b", "mailto:someone@example.com", "tel:+123"}) {
    auto answer = app.call("main", "plugin:opener|open_url", {{"url", url}});
    ASSERT_TRUE(answer) << url << ": " << answer.error();
  }
  // Each address gets its own xdg-open; they may finish in any order.
  EXPECT_THAT(opened(3), UnorderedElementsAre("https://example.com/a%20b",
                                              "mailto:someone@example.com", "tel:+123"));
}

// The scope's patterns are matched against the text as the page gave it: a text that only
// the URL parser would turn into an allowed address is refused.
TEST_F(Opener, RefusesAddressesOutsideTheScope) {
  for (const char* url :
       {"file:///etc/passwd", "ftp://example.com/", "javascript:alert(1)", "not a url",
        "HTTPS://example.com/", "Https://example.com/", " https://example.com/",
        "\thttps://example.com/", "https:example.com", "https:/example.com", "http:\\\\x.test/",
        "Mailto:someone@example.com", "MAILTO:someone@example.com", "TEL:+123", " tel:+123"}) {
    auto answer = app.call("main", "plugin:opener|open_url", {{"url", url}});
    ASSERT_FALSE(answer) << url;
    // The error repeats the text exactly as sent, including any leading space or tab.
    EXPECT_EQ(answer.error(), std::string("Not allowed to open url ") + url);
  }
  // Naming a program through `with` is refused even for an address inside the scope.
  auto chosen = app.call("main", "plugin:opener|open_url",
                         {{"url", "https://example.com/"}, {"with", "firefox"}});
  ASSERT_FALSE(chosen);
  EXPECT_EQ(chosen.error(), "opening with a chosen program is not supported");
  EXPECT_THAT(opened(0), ElementsAre());
}

TEST_F(Opener, RevealWithoutFileManagerOpensTheHoldingFolder) {
  auto docs = home.root() / "docs";
  kv_test::write_text(docs / "report.txt", "x");
  // Each pair is an item and the folder expected to open. A file opens its parent, and a folder,
  // with or without a trailing / or /., opens the folder above it. `..` is resolved first, so
  // docs/../docs/report.txt opens docs.
  const std::pair<std::string, std::string> cases[] = {
      {(docs / "report.txt").string(), docs.string()},
      {(docs / "report.txt/").string(), docs.string()},
      {docs.string(), home.root().string()},
      {docs.string() + "/", home.root().string()},
      {docs.string() + "/.", home.root().string()},
      {(docs / ".." / "docs" / "report.txt").string(), docs.string()},
  };
  std::vector<std::string> folders;
  for (const auto& [path, folder] : cases) {
    auto answer = app.call("main", "plugin:opener|reveal_item_in_dir", {{"path", path}});
    // A trailing slash after a file names no existing folder, so this case is refused and left out
    // of the expected folders.
    if (path.ends_with("report.txt/")) {  // a file is no folder
      ASSERT_FALSE(answer) << path;
      EXPECT_EQ(answer.error(), "no such file or folder: " + path);
      continue;
    }
    ASSERT_TRUE(answer) << path << ": " << answer.error();
    folders.push_back(folder);
  }
  // The order is not checked, since each reveal starts its own xdg-open.
  EXPECT_THAT(opened(folders.size()), testing::UnorderedElementsAreArray(folders));

  // A relative path and a missing absolute path both fail, and the path is echoed back.
  for (const char* path : {"relative.txt", "/no/such/file"}) {
    auto missing = app.call("main", "plugin:opener|reveal_item_in_dir", {{"path", path}});
    ASSERT_FALSE(missing) << path;
    EXPECT_EQ(missing.error(), std::string("no such file or folder: ") + path);
  }
}

TEST_F(Opener, RevealRefusesPathsWithControlCharacters) {
  using namespace std::string_literals;
  auto docs = home.root() / "docs";
  kv_test::write_text(docs / "report.txt", "x");
  // Covers NUL both inside and at the end, line feed, carriage return, escape, DEL, the control
  // U+0085 (UTF-8 C2 85) and a control at the start of the path.
  for (const std::string& path :
       {"/etc/passwd\0/x"s, docs.string() + "/report.txt\0"s, docs.string() + "\n",
        docs.string() + "/\r", docs.string() + "\x1b[0m", docs.string() + "\x7f",
        docs.string() + "\xc2\x85", "\x01" + docs.string()}) {
    auto answer = app.call("main", "plugin:opener|reveal_item_in_dir", {{"path", path}});
    ASSERT_FALSE(answer) << testing::PrintToString(path);
    EXPECT_EQ(answer.error(), "the path holds a control character");
  }
  // Not a control character: U+00A0 and U+0100.
  auto nbsp = home.root() / "a\xc2\xa0\xc4\x80";
  kv_test::write_text(nbsp, "x");
  auto answer = app.call("main", "plugin:opener|reveal_item_in_dir", {{"path", nbsp.string()}});
  ASSERT_TRUE(answer) << answer.error();
  // A file lying directly in the home root opens the home root.
  EXPECT_THAT(opened(1), ElementsAre(home.root().string()));
}

TEST_F(Opener, AProgramThatCannotStartRejectsItsCall) {
  // PATH now names a folder with no xdg-open, so starting it fails and the system's error text
  // appears in each call's answer.
  home.set_env("PATH", (home.root() / "empty").string());
  auto item = home.root() / "a.txt";
  kv_test::write_text(item, "x");
  for (auto [command, args] :
       {std::pair{"plugin:opener|open_url", Json{{"url", "https://example.com/"}}},
        std::pair{"plugin:opener|reveal_item_in_dir", Json{{"path", item.string()}}}}) {
    auto answer = app.call("main", command, args);
    ASSERT_FALSE(answer) << command;
    EXPECT_EQ(answer.error(), "cannot run xdg-open: No such file or directory");
  }
}

// At the process limit (RLIMIT_NPROC, which spares root) no thread can start: asks for a
// launch there and exits 0 when the call was refused with the expected text.
[[noreturn]] void open_without_threads(kv_test::CommandsApp& app) {
  // Soft and hard limits of 0 allow no new process or thread for this user. Exit codes 2 and 3
  // mark a failed setup and 4 a wrong answer, so only 0 passes.
  const rlimit none{0, 0};
  if (setrlimit(RLIMIT_NPROC, &none) != 0) _exit(2);
  // Root is not held to RLIMIT_NPROC, so a root run first switches to uid 65534.
  if (geteuid() == 0 && setuid(65534) != 0) _exit(3);
  auto answer = app.call("main", "plugin:opener|open_url", {{"url", "https://example.com/"}});
  const std::string expected = "cannot start a thread for the program: ";
  // _exit ends the child at once, without running destructors or exit handlers.
  _exit(!answer && answer.error().starts_with(expected) ? 0 : 4);
}

TEST_F(Opener, NoThreadForTheLaunchRejectsItsCall) {
  // The threadsafe style re-runs the test binary for the death test instead of forking the current
  // process, which already has threads.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // The limits are set only in the child process, so this process can still start threads.
  EXPECT_EXIT(open_without_threads(app), testing::ExitedWithCode(0), "");
  EXPECT_THAT(opened(0), ElementsAre());
}

// 500 calls at once start at most kWorkers programs side by side and as many threads; the
// calls beyond the wait list are refused at once, and every call is answered.
TEST_F(Opener, ABurstOfCallsIsBounded) {
  auto live = home.root() / "live";
  // Each run appends + when it starts and - when it ends, 0.2 s apart, so the file records how
  // many programs overlapped.
  kv_test::write_text(home.root() / "bin" / "xdg-open",
                      "#!/bin/sh\necho + >> \"$KV_LIVE\"\nsleep 0.2\necho - >> \"$KV_LIVE\"\n");
  home.set_env("KV_LIVE", live.string());
  // Reads this process's thread count from the Threads: line of /proc/self/status; the 8 skips the
  // length of "Threads:".
  auto threads = [] {
    std::istringstream status(kv_test::read_text("/proc/self/status"));
    for (std::string line; std::getline(status, line);) {
      if (line.starts_with("Threads:")) return std::stoi(line.substr(8));
    }
    return 0;
  };
  const int threads_before = threads();
  // Calls go straight to the backend without pumping between them, so all 500 are pending before
  // any is answered.
  std::vector<std::future<std::expected<platform::CallAnswer, std::string>>> answers;
  for (int i = 0; i < 500; ++i) {
    const std::string url = "https://example.com/" + std::to_string(i);
    answers.push_back(app.backend().call("main", "plugin:opener|open_url", Json{{"url", url}},
                                         platform::acl::CallOrigin{true, ""}));
  }
  int most_threads = threads_before;
  size_t opened_count = 0;
  size_t refused = 0;
  // While pumping, the thread count is sampled to find its peak. Up to 40 s is allowed for all 500
  // futures to become ready.
  ASSERT_TRUE(app.backend().pump_until(
      [&] {
        most_threads = std::max(most_threads, threads());
        return std::ranges::all_of(answers, [](auto& answer) {
          return answer.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
        });
      },
      std::chrono::seconds(40)));
  for (auto& future : answers) {
    auto answer = future.get();
    if (answer) {
      ++opened_count;
    } else {
      EXPECT_EQ(answer.error(), "too many programs are being started; try again later");
      ++refused;
    }
  }
  // At least a wait list's worth of calls must be opened, and some of the rest must be refused as
  // overflow.
  EXPECT_GE(opened_count, platform::LaunchQueue::kWaiting);
  EXPECT_GT(refused, 0u);
  // Launching may add at most kWorkers threads over the count taken before the burst.
  EXPECT_LE(most_threads, threads_before + static_cast<int>(platform::LaunchQueue::kWorkers));
  // Every program has ended; at no time did more than kWorkers run.
  ASSERT_TRUE(wait_until([&] {
    auto text = kv_test::read_text(live);
    return static_cast<size_t>(std::ranges::count(text, '-')) == opened_count;
  }));
  int running = 0;
  int most_running = 0;
  // Replays the marks: + raises the running count and - lowers it, so the peak is the most
  // programs alive at once; for example, ++-+ peaks at 2.
  for (char c : kv_test::read_text(live)) {
    if (c == '+') most_running = std::max(most_running, ++running);
    if (c == '-') --running;
  }
  EXPECT_LE(most_running, static_cast<int>(platform::LaunchQueue::kWorkers));
}

// A file manager on its own bus connection and main loop thread, recording ShowItems.
class FakeFileManager {
 public:
  // Opens a connection of its own to the given bus address as a client and registers it with the
  // bus, apart from any connection the program holds.
  explicit FakeFileManager(const std::string& address) {
    GError* error = nullptr;
    bus_ = g_dbus_connection_new_for_address_sync(
        address.c_str(),
        static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                          G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
        nullptr, nullptr, &error);
    if (!bus_) throw std::runtime_error(error->message);
    // Closing this connection in the destructor must not exit the test process.
    g_dbus_connection_set_exit_on_close(bus_, FALSE);
    auto* info = g_dbus_node_info_new_for_xml(
        "<node><interface name='org.freedesktop.FileManager1'><method name='ShowItems'>"
        "<arg type='as' direction='in'/><arg type='s' direction='in'/></method>"
        "</interface></node>",
        nullptr);
    // The table is static so that it outlives the registration. It handles only method calls, with
    // no properties.
    static const GDBusInterfaceVTable vtable{&FakeFileManager::on_call, nullptr, nullptr, {}};
    g_dbus_connection_register_object(bus_, "/org/freedesktop/FileManager1", info->interfaces[0],
                                      &vtable, this, nullptr, nullptr);
    g_dbus_node_info_unref(info);
    // Asks the bus daemon for the file manager's well-known name, so that calls addressed to that
    // name reach this connection.
    GVariant* owned = g_dbus_connection_call_sync(
        bus_, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
        "RequestName", g_variant_new("(su)", "org.freedesktop.FileManager1", 4u), nullptr,
        G_DBUS_CALL_FLAGS_NONE, -1, nullptr, &error);
    if (!owned) throw std::runtime_error(error->message);
    g_variant_unref(owned);
  }
  ~FakeFileManager() {
    g_dbus_connection_close_sync(bus_, nullptr, nullptr);
    g_object_unref(bus_);
  }

  // Returns a copy under the lock, since ShowItems is recorded on the main loop thread.
  std::vector<std::string> uris() {
    std::lock_guard lock(mutex_);
    return uris_;
  }

 private:
  // Reads the URI array and a borrowed startup string, and appends each URI under the lock as an
  // owned std::string. It then returns an empty reply so that the caller's call completes.
  static void on_call(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar*,
                      GVariant* parameters, GDBusMethodInvocation* invocation, gpointer self) {
    auto* manager = static_cast<FakeFileManager*>(self);
    GVariantIter* items = nullptr;
    const gchar* startup = nullptr;
    g_variant_get(parameters, "(as&s)", &items, &startup);
    const gchar* uri = nullptr;
    {
      std::lock_guard lock(manager->mutex_);
      while (g_variant_iter_loop(items, "&s", &uri)) manager->uris_.push_back(uri);
    }
    // g_variant_get handed out a new iterator, which must be freed here.
    g_variant_iter_free(items);
    g_dbus_method_invocation_return_value(invocation, nullptr);
  }

  GDBusConnection* bus_ = nullptr;
  std::mutex mutex_;
  std::vector<std::string> uris_;
};

TEST_F(Opener, RevealAsksTheFileManagerOverDBus) {
  // Starts a private bus daemon that forks into the background and prints its address and then its
  // pid on stdout.
  FILE* daemon = popen("dbus-daemon --session --fork --print-address=1 --print-pid=1", "r");
  ASSERT_TRUE(daemon);
  char address[512] = {};
  int pid = 0;
  ASSERT_TRUE(std::fgets(address, sizeof address, daemon));
  ASSERT_EQ(std::fscanf(daemon, "%d", &pid), 1);
  pclose(daemon);
  std::string bus = address;
  bus.pop_back();  // the line feed
  home.set_env("DBUS_SESSION_BUS_ADDRESS", bus);
  {
    FakeFileManager manager(bus);
    // GDBus hands method calls to the main context of the thread that registered them.
    std::atomic<bool> stop = false;
    // Runs non-blocking iterations with a yield between them until `stop` is set, after the call
    // has returned.
    std::thread loop([&] {
      while (!stop) g_main_context_iteration(nullptr, FALSE), std::this_thread::yield();
    });

    auto item = home.root() / "a b.txt";
    kv_test::write_text(item, "x");
    auto answer = app.call("main", "plugin:opener|reveal_item_in_dir", {{"path", item.string()}});
    stop = true;
    loop.join();
    ASSERT_TRUE(answer) << answer.error();
    // The reveal reaches the file manager as one file URI with the space percent-encoded, and
    // xdg-open is not run.
    EXPECT_THAT(manager.uris(), ElementsAre("file://" + home.root().string() + "/a%20b.txt"));
    EXPECT_THAT(opened(0), ElementsAre());
  }
  // The program's own bus connection must not end the test process when the bus goes.
  GDBusConnection* own = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr);
  if (own) {
    g_dbus_connection_set_exit_on_close(own, FALSE);
    g_object_unref(own);
  }
  // The daemon forked away from popen, so it is stopped by the pid it printed.
  kill(pid, SIGTERM);
}

}  // namespace
