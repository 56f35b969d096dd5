#pragma once
// A small hand-made application context and a headless application around it.

#include <memory>

#include "platform/app.h"
#include "platform/headless/backend.h"

namespace kv_test {

// A context whose window list holds `windows` and whose authority admits local content.
platform::Context make_context(std::vector<platform::WindowConfig> windows = {});

struct HeadlessApp {
  platform::headless::HeadlessBackend* backend = nullptr;
  std::optional<platform::AppHandle> app;
};

// Builds the application on a new headless backend; the test thread is its main thread.
HeadlessApp build_headless(platform::Builder builder, platform::Context context);

}  // namespace kv_test
