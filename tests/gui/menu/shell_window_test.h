#pragma once
// The application as the shell assembles it, on the GTK backend with the generated context:
// the setup hook has run and window "main" shows the offline page.

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>

#include "gtk_fixture.h"
#include "lib.h"

namespace kv_test {

class ShellWindowTest : public testing::Test {
 protected:
  ShellWindowTest();
  ~ShellWindowTest() override;

  GtkWindow* gtk_window(const std::string& label) const;
  WebKitWebView* view(const std::string& label) const;
  // Focuses `label` and types `keys` (xdotool syntax, e.g. "ctrl+shift+i").
  void press(const std::string& label, const std::string& keys);

  // A private runtime folder: the single-instance socket of this application alone.
  std::filesystem::path runtime_dir;
  std::optional<platform::AppHandle> app;
};

}  // namespace kv_test
