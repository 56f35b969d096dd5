// The URL parser: whatever parses serialises to an href that parses again to itself, with
// the same components; the same holds after a setter.
// Input: the URL, then optionally a base on the second line (empty: none) and a setter on
// the third as "<name>:<value>".
#include <string>

#include "fuzz_input.h"
#include "platform/url.h"

using kv_fuzz::check;
using platform::Url;

namespace {

void check_stable(const Url& url) {
  auto again = Url::parse(url.href());
  check(again.has_value(), "an href parses");
  check(again->href() == url.href(), "the href is stable");
  check(again->protocol() == url.protocol() && again->username() == url.username() &&
            again->password() == url.password() && again->host() == url.host() &&
            again->hostname() == url.hostname() && again->port() == url.port() &&
            again->pathname() == url.pathname() && again->search() == url.search() &&
            again->hash() == url.hash() && again->origin() == url.origin(),
        "the components are stable");
  check(url.hostname_view() == url.hostname() && url.pathname_view() == url.pathname(),
        "the views agree with the components");
}

void apply_setter(Url url, std::string_view setter) {
  size_t colon = setter.find(':');
  if (colon == std::string_view::npos) return;
  std::string_view name = setter.substr(0, colon);
  std::string_view value = setter.substr(colon + 1);
  if (name == "href") {
    url.set_href(value);
  } else if (name == "protocol") {
    url.set_protocol(value);
  } else if (name == "username") {
    url.set_username(value);
  } else if (name == "password") {
    url.set_password(value);
  } else if (name == "host") {
    url.set_host(value);
  } else if (name == "hostname") {
    url.set_hostname(value);
  } else if (name == "port") {
    url.set_port(value);
  } else if (name == "pathname") {
    url.set_pathname(value);
  } else if (name == "search") {
    url.set_search(value);
  } else if (name == "hash") {
    url.set_hash(value);
  } else {
    return;
  }
  check_stable(url);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  auto parts = kv_fuzz::split_lines(data, size, 3);
  auto url = Url::parse(parts[0]);
  if (url) {
    check_stable(*url);
    apply_setter(*url, parts[2]);
  }
  if (parts[1].empty()) return 0;
  auto base = Url::parse(parts[1]);
  if (!base) return 0;
  auto relative = Url::parse(parts[0], &*base);
  if (relative) {
    check_stable(*relative);
    apply_setter(*relative, parts[2]);
  }
  return 0;
}
