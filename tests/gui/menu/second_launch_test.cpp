// A second launch of the real program, with a link of the scheme, while this process is the
// running instance with three windows whose pages listen for "single-instance".
#include "shell_window_test.h"

namespace kv_test {
namespace {

using platform::Json;

// Runs the program with `args` and returns its exit status, the main loop running meanwhile.
int launch_program(const std::vector<std::string>& args) {
  std::vector<const char*> argv{KV_TEST_PROGRAM};
  for (const auto& arg : args) argv.push_back(arg.c_str());
  argv.push_back(nullptr);
  GError* error = nullptr;
  auto process = platform::gtk::GObjectPtr<GSubprocess>::adopt(
      g_subprocess_newv(argv.data(), G_SUBPROCESS_FLAGS_NONE, &error));
  if (!process) {
    ADD_FAILURE() << error->message;
    g_error_free(error);
    return -1;
  }
  EXPECT_TRUE(kvtest::spin_until([&] {
    return g_subprocess_get_identifier(process.get()) == nullptr;
  })) << "the second launch did not end";
  return g_subprocess_get_if_exited(process.get()) ? g_subprocess_get_exit_status(process.get())
                                                   : -1;
}

using SecondLaunch = ShellWindowTest;

TEST_F(SecondLaunch, LinkKeepsOneWindowForwardAndPagesHearTheLaunch) {
  for (const char* label : {"view-1", "view-2", "view-3"}) {
    auto window = platform::WindowBuilder(*app, label, platform::AppPage{"bootstrap.html"}).build();
    ASSERT_TRUE(window) << window.error().message;
  }
  // The start-up task sends "main" to the offline page once more, some time after start-up,
  // and that new document would not listen: the three windows are the test's own.
  (void)app->get_window("main")->close();
  ASSERT_TRUE(kvtest::spin_until([&] { return !app->get_window("main"); }));
  for (const char* label : {"view-1", "view-2", "view-3"}) {
    ASSERT_TRUE(kvtest::spin_until([&] { return !webkit_web_view_is_loading(view(label)); }));
    auto listening = kvtest::run_js(view(label), R"(
      window.heard = [];
      await __KORVANE__.event.listen("single-instance", (e) => heard.push(e.payload));
      return true;)");
    ASSERT_TRUE(listening) << label << ": " << listening.error();
  }

  EXPECT_EQ(launch_program({"korvane://open/from-a-link"}), 0);
  ASSERT_TRUE(kvtest::spin_until([&] { return app->windows().size() == 1; }));
  const std::string kept = app->windows().begin()->first;
  ASSERT_TRUE(kvtest::spin_until([&] {
    auto heard = kvtest::run_js(view(kept), "return heard.length;");
    return heard && *heard == 1;
  })) << kept;
  EXPECT_EQ(kvtest::run_js(view(kept), "return heard[0];").value_or(nullptr),
            (Json{KV_TEST_PROGRAM, "korvane://open/from-a-link"}));
  EXPECT_TRUE(gtk_widget_get_visible(GTK_WIDGET(gtk_window(kept))));
}

}  // namespace
}  // namespace kv_test
