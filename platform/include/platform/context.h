#pragma once
// The application context: everything the application knows of itself, built at build time.

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <source_location>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/acl.h"
#include "platform/assets.h"
#include "platform/image.h"
#include "platform/json.h"
#include "platform/semver.h"
#include "platform/window_config.h"

namespace platform {

struct SecurityConfig {
  std::vector<std::string> capabilities;  // capability references by name
  std::optional<std::string> csp;
  std::optional<std::string> dev_csp;
};

struct AppSection {
  std::vector<WindowConfig> windows;
  SecurityConfig security;
  bool with_global_api = true;  // the page-side interface scripts reach every page
};

struct BuildConfig {
  std::filesystem::path frontend_dist;
};

struct BundleConfig {
  std::vector<std::string> icons;
};

struct AppConfig {
  std::optional<std::string> product_name;
  std::optional<std::string> version;
  std::string identifier;
  AppSection app;
  BuildConfig build;
  BundleConfig bundle;
  std::map<std::string, Json> plugins;  // facility name -> its configuration
};

struct PackageInfo {
  std::string name;
  Version version;
  std::string_view authors;
  std::string_view description;
  std::string_view crate_name;
};

struct Context {
  AppConfig config;
  PackageInfo package;
  std::optional<std::vector<uint8_t>> app_icon;
  std::optional<Image> default_window_icon;
  std::unique_ptr<acl::RuntimeAuthority> authority;
  std::unique_ptr<Assets> assets;
  std::span<const std::string_view> page_scripts;
};

}  // namespace platform

// Defined by the generated context: builds the application context. Every parse that
// fails panics, reporting `at` (the caller's location) as the place.
platform::Context create_application_context(
    std::source_location at = std::source_location::current());
