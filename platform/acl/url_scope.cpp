#include "platform/acl.h"
#include "platform/glob.h"

namespace platform::acl {

namespace {

// The value's "url" glob matches `url`; a value without a usable glob matches nothing.
bool url_glob_matches(const Json& value, std::string_view url) {
  if (!value.is_object()) return false;
  auto member = value.find("url");
  if (member == value.end() || !member->is_string()) return false;
  auto glob = Glob::compile(member->get_ref<const std::string&>());
  return glob && glob->matches(url);
}

}  // namespace

bool url_allowed_by_scope(const Scope& scope, std::string_view url) {
  for (const auto& value : scope.deny) {
    if (url_glob_matches(value, url)) return false;
  }
  for (const auto& value : scope.allow) {
    if (url_glob_matches(value, url)) return true;
  }
  return false;
}

}  // namespace platform::acl
