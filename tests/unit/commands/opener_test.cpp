// The opener's page commands, with a stand-in xdg-open on PATH and a private session bus
// with a stand-in file manager.
#include <gio/gio.h>
#include <signal.h>
#include <sys/stat.h>

#include <chrono>
#include <cstdio>
#include <thread>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "commands_app.h"
#include "temp_home.h"

namespace {

using platform::Json;
using testing::ElementsAre;
using testing::UnorderedElementsAre;

class Opener : public testing::Test {
 protected:
  Opener() {
    auto fake = home.root() / "bin" / "xdg-open";
    kv_test::write_text(fake, "#!/bin/sh\nprintf '%s\\n' \"$@\" >> \"$KV_OPENED\"\n");
    chmod(fake.c_str(), 0755);
    home.set_env("PATH", (home.root() / "bin").string() + ":" + std::getenv("PATH"));
    home.set_env("KV_OPENED", opened_file().string());
    home.set_env("DBUS_SESSION_BUS_ADDRESS", "unix:path=" + (home.root() / "no-bus").string());
  }
  std::filesystem::path opened_file() const { return home.root() / "opened"; }
  // The addresses the stand-in was started with, once `count` have arrived.
  std::vector<std::string> opened(size_t count) {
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

TEST_F(Opener, RefusesAddressesOutsideTheScope) {
  for (const char* url :
       {"file:///etc/passwd", "ftp://example.com/", "javascript:alert(1)", "not a url"}) {
    auto answer = app.call("main", "plugin:opener|open_url", {{"url", url}});
    ASSERT_FALSE(answer) << url;
    EXPECT_EQ(answer.error(), std::string("Not allowed to open url ") + url);
  }
  auto chosen = app.call("main", "plugin:opener|open_url",
                         {{"url", "https://example.com/"}, {"with", "firefox"}});
  ASSERT_FALSE(chosen);
  EXPECT_EQ(chosen.error(), "opening with a chosen program is not supported");
  EXPECT_THAT(opened(0), ElementsAre());
}

TEST_F(Opener, RevealWithoutFileManagerOpensTheParentFolder) {
  auto item = home.root() / "docs" / "report.txt";
  kv_test::write_text(item, "x");
  auto answer = app.call("main", "plugin:opener|reveal_item_in_dir", {{"path", item.string()}});
  ASSERT_TRUE(answer) << answer.error();
  EXPECT_THAT(opened(1), ElementsAre((home.root() / "docs").string()));

  for (const char* path : {"relative.txt", "/no/such/file"}) {
    auto missing = app.call("main", "plugin:opener|reveal_item_in_dir", {{"path", path}});
    ASSERT_FALSE(missing) << path;
    EXPECT_EQ(missing.error(), std::string("no such file or folder: ") + path);
  }
}

// A file manager on its own bus connection and main loop thread, recording ShowItems.
class FakeFileManager {
 public:
  explicit FakeFileManager(const std::string& address) {
    GError* error = nullptr;
    bus_ = g_dbus_connection_new_for_address_sync(
        address.c_str(),
        static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                          G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
        nullptr, nullptr, &error);
    if (!bus_) throw std::runtime_error(error->message);
    g_dbus_connection_set_exit_on_close(bus_, FALSE);
    auto* info = g_dbus_node_info_new_for_xml(
        "<node><interface name='org.freedesktop.FileManager1'><method name='ShowItems'>"
        "<arg type='as' direction='in'/><arg type='s' direction='in'/></method>"
        "</interface></node>",
        nullptr);
    static const GDBusInterfaceVTable vtable{&FakeFileManager::on_call, nullptr, nullptr, {}};
    g_dbus_connection_register_object(bus_, "/org/freedesktop/FileManager1", info->interfaces[0],
                                      &vtable, this, nullptr, nullptr);
    g_dbus_node_info_unref(info);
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

  std::vector<std::string> uris() {
    std::lock_guard lock(mutex_);
    return uris_;
  }

 private:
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
    g_variant_iter_free(items);
    g_dbus_method_invocation_return_value(invocation, nullptr);
  }

  GDBusConnection* bus_ = nullptr;
  std::mutex mutex_;
  std::vector<std::string> uris_;
};

TEST_F(Opener, RevealAsksTheFileManagerOverDBus) {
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
    std::thread loop([&] {
      while (!stop) g_main_context_iteration(nullptr, FALSE), std::this_thread::yield();
    });

    auto item = home.root() / "a b.txt";
    kv_test::write_text(item, "x");
    auto answer = app.call("main", "plugin:opener|reveal_item_in_dir", {{"path", item.string()}});
    stop = true;
    loop.join();
    ASSERT_TRUE(answer) << answer.error();
    EXPECT_THAT(manager.uris(), ElementsAre("file://" + home.root().string() + "/a%20b.txt"));
    EXPECT_THAT(opened(0), ElementsAre());
  }
  // The program's own bus connection must not end the test process when the bus goes.
  GDBusConnection* own = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr);
  if (own) {
    g_dbus_connection_set_exit_on_close(own, FALSE);
    g_object_unref(own);
  }
  kill(pid, SIGTERM);
}

}  // namespace
