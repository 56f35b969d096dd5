#pragma once
// What the generator reads: the configuration folder and the files it names.

#include <filesystem>
#include <string>
#include <vector>

#include "platform/json.h"

namespace contextgen {

struct Input {
  std::filesystem::path config_dir;                 // folder of app.json
  platform::OrderedJson app;                        // app.json
  std::vector<platform::OrderedJson> capabilities;  // capabilities/*.json, by file name
  std::filesystem::path permissions_dir;            // the facilities' permission manifests
  std::filesystem::path frontend_dir;               // build.frontendDist, resolved
  std::filesystem::path window_icon;                // PNG of the default window icon
  std::vector<std::filesystem::path> scripts;       // page-side interface scripts, in order
};

// Each emitter returns C++ source text defining the function named beside it.
std::string emit_config(const Input& in);  // AppConfig make_config(std::source_location)
std::string emit_package_info(
    const Input& in);                      // PackageInfo make_package_info(std::source_location)
std::string emit_assets(const Input& in);  // std::unique_ptr<Assets> make_assets()
std::string emit_window_icon(const Input& in);  // Image make_window_icon()
std::string emit_authority(const Input& in);    // std::unique_ptr<acl::RuntimeAuthority>
                                                // make_authority(std::source_location)
std::string emit_page_scripts(
    const Input& in);  // std::span<const std::string_view> make_page_scripts()

}  // namespace contextgen
