/*
 * Builds a UrlPatternInit from a dictionary, optionally starting from the components of a base
 * URL, and for URL input canonicalises each field while pattern input is stored as given. run
 * parses base_url first and calls inherit, so fields the dictionary sets then overwrite inherited
 * ones. Fields are applied in URL order because the port and pathname steps read the protocol
 * already settled. apply records a canonicaliser's error in error_, which fail then returns.
 */
#include "urlpattern_init.h"

#include <optional>
#include <string>

#include "platform/url.h"
#include "urlpattern_canonicalize.h"
#include "urlpattern_parts.h"

namespace platform::urlpattern {
namespace {

std::string strip_prefix(std::string_view value, char c) {
  if (!value.empty() && value.front() == c) value.remove_prefix(1);
  return std::string(value);
}

std::string strip_suffix(std::string_view value, char c) {
  if (!value.empty() && value.back() == c) value.remove_suffix(1);
  return std::string(value);
}

// "/" always starts an absolute path; in a pattern so do "\/" and "{/", a slash that is escaped or
// opens a group.
bool is_absolute_pathname(std::string_view value, InitType type) {
  if (value.empty()) return false;
  if (value[0] == '/') return true;
  if (type == InitType::kUrl || value.size() < 2) return false;
  return (value[0] == '\\' || value[0] == '{') && value[1] == '/';
}

class InitProcessor {
 public:
  InitProcessor(const UrlPatternInit& init, InitType type, UrlPatternInit result)
      : init_(init), type_(type), result_(std::move(result)) {}

  std::expected<UrlPatternInit, UrlPatternError> run() {
    std::optional<Url> base;
    if (init_.base_url) {
      auto parsed = Url::parse(*init_.base_url);
      if (!parsed) {
        return std::unexpected(UrlPatternError{"invalid base URL '" + *init_.base_url + "'"});
      }
      base = std::move(*parsed);
      inherit(*base);
    }
    if (init_.protocol) {
      // A trailing ":" is dropped, so "https:" gives "https".
      const std::string protocol = strip_suffix(*init_.protocol, ':');
      if (!apply(result_.protocol, protocol, canonicalize_protocol)) return fail();
    }
    if (init_.username && !apply(result_.username, *init_.username, canonicalize_username)) {
      return fail();
    }
    if (init_.password && !apply(result_.password, *init_.password, canonicalize_password)) {
      return fail();
    }
    if (init_.hostname && !apply(result_.hostname, *init_.hostname, canonicalize_hostname)) {
      return fail();
    }
    // Either the dictionary's protocol or the one inherited from the base URL.
    const std::optional<std::string_view> protocol = result_.protocol;
    if (init_.port) {
      result_.port = *init_.port;
      // A pattern keeps the port as given; a URL port is canonicalised with the protocol, so a
      // default port can be dropped.
      if (type_ == InitType::kUrl) {
        auto port = canonicalize_port_for(*init_.port, protocol);
        if (!port) return std::unexpected(port.error());
        result_.port = std::move(*port);
      }
    }
    if (init_.pathname) {
      std::string pathname = *init_.pathname;
      // A relative path is joined to the base path's directory, up to and including its last "/":
      // base "/a/b" with "c" gives "/a/c".
      if (base && !base->has_opaque_path() && !is_absolute_pathname(pathname, type_)) {
        const std::string base_path = from_base(base->pathname());
        const size_t slash = base_path.rfind('/');
        if (slash != std::string::npos) pathname.insert(0, base_path, 0, slash + 1);
      }
      // No protocol, an empty one or a special scheme gets the ordinary path rules; any other
      // scheme gets the opaque ones.
      const bool special = !protocol || protocol->empty() || is_special_scheme(*protocol);
      if (!apply(result_.pathname, pathname,
                 special ? canonicalize_pathname : canonicalize_opaque_pathname)) {
        return fail();
      }
    }
    if (init_.search &&
        !apply(result_.search, strip_prefix(*init_.search, '?'), canonicalize_search)) {
      return fail();
    }
    if (init_.hash && !apply(result_.hash, strip_prefix(*init_.hash, '#'), canonicalize_hash)) {
      return fail();
    }
    return std::move(result_);
  }

 private:
  // A component taken from the base URL is pattern text only once escaped.
  std::string from_base(std::string_view value) const {
    return type_ == InitType::kPattern ? escape_pattern_string(value) : std::string(value);
  }

  // Each component comes from the base URL unless the dictionary sets it or one before it.
  void inherit(const Url& base) {
    // Each flag is true when the dictionary sets that component or one before it: setting only
    // pathname keeps the base protocol, hostname and port but not its search or hash.
    const bool p = init_.protocol.has_value();
    const bool host = p || init_.hostname;
    const bool port = host || init_.port;
    const bool path = port || init_.pathname;
    const bool search = path || init_.search;
    if (!p) result_.protocol = from_base(base.scheme());
    // Credentials are inherited only for URL input, and only while no port, hostname or protocol
    // was given.
    if (type_ != InitType::kPattern && !port && !init_.username) {
      result_.username = from_base(base.username());
      if (!init_.password) result_.password = from_base(base.password());
    }
    if (!host) result_.hostname = from_base(base.hostname());
    if (!port) result_.port = from_base(base.port());
    if (!path) result_.pathname = from_base(base.pathname());
    if (!search) result_.search = from_base(strip_prefix(base.search(), '?'));
    if (!search && !init_.hash) result_.hash = from_base(strip_prefix(base.hash(), '#'));
  }

  // Stores `value` as it is for a pattern, canonicalised for a URL input.
  bool apply(std::optional<std::string>& field, std::string_view value,
             Canonical (*canon)(std::string_view)) {
    if (type_ == InitType::kPattern) {
      field = std::string(value);
      return true;
    }
    auto canonical = canon(value);
    if (!canonical) {
      error_ = std::move(canonical.error());
      return false;
    }
    field = std::move(*canonical);
    return true;
  }
  // Returns the error of the last failed apply, so it is called only right after apply returns
  // false.
  std::unexpected<UrlPatternError> fail() { return std::unexpected(std::move(error_)); }

  // Held by reference: the caller's dictionary must outlive the processor, which process_init runs
  // at once.
  const UrlPatternInit& init_;
  InitType type_;
  UrlPatternInit result_;
  UrlPatternError error_;
};

}  // namespace

std::expected<UrlPatternInit, UrlPatternError> process_init(const UrlPatternInit& init,
                                                            InitType type, UrlPatternInit result) {
  return InitProcessor(init, type, std::move(result)).run();
}

}  // namespace platform::urlpattern
