#pragma once
// Canonical forms of URL components, as the URL parser would store them.

#include <expected>
#include <optional>
#include <string>
#include <string_view>

#include "platform/urlpattern.h"

namespace platform::urlpattern {

using Canonical = std::expected<std::string, UrlPatternError>;

Canonical canonicalize_protocol(std::string_view value);
Canonical canonicalize_username(std::string_view value);
Canonical canonicalize_password(std::string_view value);
Canonical canonicalize_hostname(std::string_view value);
Canonical canonicalize_ipv6_hostname(std::string_view value);
// Without a protocol no default port is dropped.
Canonical canonicalize_port(std::string_view value);
Canonical canonicalize_port_for(std::string_view value, std::optional<std::string_view> protocol);
Canonical canonicalize_pathname(std::string_view value);
Canonical canonicalize_opaque_pathname(std::string_view value);
Canonical canonicalize_search(std::string_view value);
Canonical canonicalize_hash(std::string_view value);

bool is_special_scheme(std::string_view scheme);
// True when `port` is the default port of the special `scheme`.
bool is_default_port(std::string_view scheme, std::string_view port);

}  // namespace platform::urlpattern
