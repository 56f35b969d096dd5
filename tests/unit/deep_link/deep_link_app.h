/*
 * Builds a headless app with the deep-link plugin, a fixed identifier and product name, and the
 * given JSON under the "deep-link" plugin key, then looks the plugin up. schemes_config wraps a
 * scheme list as {"desktop":{"schemes":[...]}}.
 */
#pragma once
// A headless application with the deep-link facility and the given configuration.

#include "platform/facilities/deep_link.h"
#include "test_context.h"

namespace kv_test {

struct DeepLinkApp {
  HeadlessApp headless;
  platform::DeepLinkPlugin* plugin = nullptr;
};

inline DeepLinkApp make_deep_link_app(platform::Json config) {
  platform::Builder builder;
  builder.plugin(std::make_unique<platform::DeepLinkPlugin>());
  auto context = make_context();
  context.config.identifier = "example.korvane.desktop";
  context.config.product_name = "Korvane Desktop";
  context.config.plugins.emplace("deep-link", std::move(config));
  DeepLinkApp result{build_headless(std::move(builder), std::move(context)), nullptr};
  // If the build fails, plugin stays null, so callers must check headless.app first.
  if (result.headless.app) result.plugin = result.headless.app->plugin<platform::DeepLinkPlugin>();
  return result;
}

inline platform::Json schemes_config(std::vector<std::string> schemes) {
  return {{"desktop", {{"schemes", std::move(schemes)}}}};
}

}  // namespace kv_test
