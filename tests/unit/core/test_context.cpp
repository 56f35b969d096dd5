/*
 * Builds a minimal context with a fixed identifier, the given windows and an authority from empty
 * manifests and resolution, then builds the application on a fresh headless backend.
 */
#include "test_context.h"

#include <gtest/gtest.h>

namespace kv_test {

platform::Context make_context(std::vector<platform::WindowConfig> windows) {
  platform::Context context;
  context.config.identifier = "test.korvane.core";
  context.config.app.windows = std::move(windows);
  context.authority = std::make_unique<platform::acl::RuntimeAuthority>(
      platform::acl::ManifestMap{}, platform::acl::Resolution{});
  return context;
}

HeadlessApp build_headless(platform::Builder builder, platform::Context context) {
  auto backend = std::make_unique<platform::headless::HeadlessBackend>();
  // The raw backend pointer is taken before ownership moves into the build, so tests can still
  // drive the backend.
  HeadlessApp result{backend.get(), std::nullopt};
  auto app = std::move(builder).build(std::move(context), std::move(backend));
  EXPECT_TRUE(app.has_value()) << (app ? "" : app.error().message);
  if (app) result.app = *app;
  return result;
}

}  // namespace kv_test
