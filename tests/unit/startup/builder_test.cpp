// The application as run() assembles it, built on the headless backend.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>

#include "lib.h"
#include "platform/facilities/opener.h"
#include "platform/headless/backend.h"

namespace {

TEST(ApplicationBuilder, InstallsTheOpenerWithLinkClickInterception) {
  // A runtime folder of its own: the single-instance socket of this application alone.
  char runtime_dir[] = "/tmp/kv-builder-XXXXXX";
  ASSERT_TRUE(mkdtemp(runtime_dir));
  setenv("XDG_RUNTIME_DIR", runtime_dir, 1);
  {
    auto app = kv_desktop_lib::make_builder().build(
        create_application_context(), std::make_unique<platform::headless::HeadlessBackend>());
    ASSERT_TRUE(app) << app.error().message;
    auto* opener = app->plugin<platform::OpenerPlugin>();
    ASSERT_TRUE(opener);
    EXPECT_TRUE(opener->intercepts_link_clicks());
  }
  std::filesystem::remove_all(runtime_dir);
}

}  // namespace
