#pragma once
// A headless application as the shell runs it, without the single-instance socket: the
// deep-link facility configured for "korvane" and the current address state. The setup
// hook is left to the test.

#include <string>
#include <vector>

#include "keep_until_exit.h"
#include "lib.h"
#include "test_context.h"

namespace kv_test {

struct ShellApp {
  HeadlessApp headless;
  platform::headless::HeadlessBackend& backend() const { return *headless.backend; }
  platform::AppHandle& app() { return *headless.app; }
};

// `declare_main`: the context declares window "main" on the remote address.
ShellApp make_shell_app(bool declare_main);
// Creates a window labelled `label` on the remote address.
void open_window(const platform::AppHandle& app, const std::string& label);
// Requests that `label` received since `from` of them.
std::vector<std::string> requests_since(const ShellApp& shell, const std::string& label,
                                        size_t from = 0);

}  // namespace kv_test
