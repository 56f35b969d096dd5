/*
 * Checks the deep-link configuration and pulls out the desktop URL schemes. A missing section
 * means no schemes. A wrong shape, or any entry that is not a valid scheme, is an error.
 */
#include "deep_link_config.h"

#include <algorithm>
#include <cctype>

namespace platform::deep_link {
namespace {

// A URL scheme: an ASCII letter, then letters, digits, "+", "-" or ".".
bool is_scheme(std::string_view text) {
  // For example, "my-app+v1" passes, while "1app" and "" fail because the first character must be
  // a letter.
  if (text.empty() || !std::isalpha(static_cast<unsigned char>(text[0]))) return false;
  return std::ranges::all_of(
      text, [](unsigned char c) { return std::isalnum(c) || c == '+' || c == '-' || c == '.'; });
}

Error invalid(std::string what) { return Error{"invalid deep-link configuration: " + what}; }

}  // namespace

Result<std::vector<std::string>> desktop_schemes(const Json& config) {
  std::vector<std::string> schemes;
  // Null means there is no configuration at all, which is allowed.
  if (config.is_null()) return schemes;
  if (!config.is_object()) return std::unexpected(invalid("expected an object"));
  auto desktop = config.find("desktop");
  if (desktop == config.end()) return schemes;
  if (!desktop->is_object()) return std::unexpected(invalid("\"desktop\" must be an object"));
  auto list = desktop->find("schemes");
  if (list == desktop->end()) return schemes;
  if (!list->is_array()) return std::unexpected(invalid("\"schemes\" must be a list"));
  for (const auto& entry : *list) {
    if (!entry.is_string() || !is_scheme(entry.get_ref<const std::string&>())) {
      // dump shows the bad entry as JSON, for example 42, or "a b" with its quotes.
      return std::unexpected(invalid("not a URL scheme: " + entry.dump()));
    }
    std::string scheme = entry.get<std::string>();
    // Lower-cased after the check, so "MyApp" is stored as "myapp"; duplicates are kept.
    std::ranges::transform(scheme, scheme.begin(),
                           [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    schemes.push_back(std::move(scheme));
  }
  return schemes;
}

}  // namespace platform::deep_link
