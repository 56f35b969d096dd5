/*
 * Runs the URL parsing state machine over prepared input and fills a UrlRecord. basic_parse clears
 * the per-thread buffer, clears the record unless a state override is given, and passes the
 * prepared text to Parser::run. Each step of run reads one byte, or kEof, and dispatches on
 * state_. Handlers change state_ and move pointer_; stepping pointer_ back makes the next step see
 * the same byte again in the new state, and take_run lets one step consume a whole run of ordinary
 * bytes. With an override only one component is reparsed, and several handlers return kDone or
 * kUnchanged early instead of going on.
 */
#include "url_parser.h"

#include "host.h"
#include "percent_encode.h"
#include "url_path.h"
#include "url_text.h"

namespace platform::url_detail {
namespace {

// at() returns kEof for any position outside the input, including -1.
constexpr int kEof = -1;

using Result = std::expected<ParseOutcome, const char*>;

class Parser {
 public:
  Parser(std::string_view input, const UrlView* base, UrlRecord& url,
         std::optional<ParseState> state_override, std::string& buffer)
      : input_(input),
        base_(base),
        url_(url),
        buffer_(buffer),
        override_(state_override),
        state_(state_override.value_or(ParseState::kSchemeStart)) {}

  Result run();

 private:
  // Bytes come back as 0 to 255, so they never equal kEof, even where char is signed.
  int at(std::ptrdiff_t i) const {
    return i >= 0 && static_cast<size_t>(i) < input_.size() ? static_cast<unsigned char>(input_[i])
                                                            : kEof;
  }
  // Empty when the pointer is at or past the end.
  std::string_view from_pointer() const {
    return static_cast<size_t>(pointer_) < input_.size() ? input_.substr(pointer_)
                                                         : std::string_view();
  }
  bool special_backslash(int c) const { return url_.is_special() && c == '\\'; }
  // The byte at the pointer and those after it up to the first that `stop` accepts (or the
  // end); the pointer moves to the run's last byte, so the loop goes on with the stopping one.
  template <typename Stop>
  std::string_view take_run(Stop stop) {
    const auto begin = static_cast<size_t>(pointer_);
    size_t end = begin + 1;
    while (end < input_.size() && !stop(static_cast<unsigned char>(input_[end]))) ++end;
    // Example: with begin 2 and the stop byte at 5, pointer_ becomes 4, and run's increment takes
    // it to 5, so the stopping byte gets its own step.
    pointer_ = static_cast<std::ptrdiff_t>(end) - 1;
    return input_.substr(begin, end - begin);
  }
  bool ends_authority(int c) const {
    return c == kEof || c == '/' || c == '?' || c == '#' || special_backslash(c);
  }
  // Clearing here drops any query copied earlier from the base.
  void start_query() {
    url_.has_query = true;
    url_.query.clear();
    state_ = ParseState::kQuery;
  }
  void start_fragment() {
    url_.has_fragment = true;
    url_.fragment.clear();
    state_ = ParseState::kFragment;
  }
  // Needs a non-null base; every caller is reached only after no_scheme or the scheme check has
  // required one.
  void copy_base_authority() {
    url_.username.assign(base_->username);
    url_.password.assign(base_->password);
    url_.has_host = base_->has_host;
    url_.host.assign(base_->host);
    url_.port = base_->port;
  }
  void copy_base_query() {
    url_.has_query = base_->query.has_value();
    url_.query.assign(base_->query.value_or(std::string_view()));
  }

  // Parses buffer_ as the URL's host; the URL keeps its host when that fails.
  HostStatus take_host() {
    // The swap hands the old host's storage back to parsed, so later calls on this thread can
    // reuse it.
    thread_local std::string parsed;
    if (auto status = parse_host(buffer_, !url_.is_special(), parsed); !status) return status;
    url_.host.swap(parsed);
    url_.has_host = true;
    return {};
  }

  std::optional<Result> scheme_start(int c);
  std::optional<Result> scheme(int c);
  std::optional<Result> no_scheme(int c);
  void relative(int c);
  void relative_slash(int c);
  std::optional<Result> authority(int c);
  std::optional<Result> host(int c);
  std::optional<Result> port(int c);
  void file(int c);
  void file_slash(int c);
  std::optional<Result> file_host(int c);
  std::optional<Result> path_start(int c);
  void path(int c);
  void opaque_path(int c);

  std::string_view input_;
  const UrlView* base_;
  UrlRecord& url_;
  std::string& buffer_;
  std::optional<ParseState> override_;
  ParseState state_;
  // Can be -1 after a handler steps back from position 0; run's increment then brings it to 0.
  std::ptrdiff_t pointer_ = 0;
  // Set at the first '@'; each later '@' means the earlier text was userinfo, and it is kept as
  // "%40".
  bool at_sign_seen_ = false;
  // True between '[' and ']', so a ':' inside an IPv6 literal is not taken as the port separator.
  bool inside_brackets_ = false;
  // Set at the first ':' of the userinfo; after it, bytes go to the password.
  bool password_token_seen_ = false;
};

Result Parser::run() {
  for (;;) {
    const int c = at(pointer_);
    std::optional<Result> result;
    switch (state_) {
      case ParseState::kSchemeStart:
        result = scheme_start(c);
        break;
      case ParseState::kScheme:
        result = scheme(c);
        break;
      case ParseState::kNoScheme:
        result = no_scheme(c);
        break;
      case ParseState::kSpecialRelativeOrAuthority:
        // With "//", both slashes are consumed, one by ++pointer_ and one by run's step; any other
        // byte is read again in kRelative.
        if (c == '/' && at(pointer_ + 1) == '/') {
          state_ = ParseState::kSpecialAuthorityIgnoreSlashes;
          ++pointer_;
        } else {
          state_ = ParseState::kRelative;
          --pointer_;
        }
        break;
      case ParseState::kPathOrAuthority:
        if (c == '/') {
          state_ = ParseState::kAuthority;
        } else {
          state_ = ParseState::kPath;
          --pointer_;
        }
        break;
      case ParseState::kRelative:
        relative(c);
        break;
      case ParseState::kRelativeSlash:
        relative_slash(c);
        break;
      case ParseState::kSpecialAuthoritySlashes:
        state_ = ParseState::kSpecialAuthorityIgnoreSlashes;
        if (c == '/' && at(pointer_ + 1) == '/') {
          ++pointer_;
        } else {
          --pointer_;
        }
        break;
      case ParseState::kSpecialAuthorityIgnoreSlashes:
        if (c != '/' && c != '\\') {
          state_ = ParseState::kAuthority;
          --pointer_;
        }
        break;
      case ParseState::kAuthority:
        result = authority(c);
        break;
      case ParseState::kHost:
      case ParseState::kHostname:
        result = host(c);
        break;
      case ParseState::kPort:
        result = port(c);
        break;
      case ParseState::kFile:
        file(c);
        break;
      case ParseState::kFileSlash:
        file_slash(c);
        break;
      case ParseState::kFileHost:
        result = file_host(c);
        break;
      case ParseState::kPathStart:
        result = path_start(c);
        break;
      case ParseState::kPath:
        path(c);
        break;
      case ParseState::kOpaquePath:
        opaque_path(c);
        break;
      case ParseState::kQuery:
        // With an override, '#' is query data rather than the start of a fragment.
        if (c == '#' && !override_) {
          start_fragment();
        } else if (c != kEof) {
          const bool stop_at_hash = !override_;
          // The whole run up to the next '#' is encoded in one call; special schemes use
          // kSpecialQuery, which also encodes the single quote.
          append_encoded(url_.query, take_run([&](int b) { return b == '#' && stop_at_hash; }),
                         url_.is_special() ? EncodeSet::kSpecialQuery : EncodeSet::kQuery);
        }
        break;
      case ParseState::kFragment:
        if (c != kEof) {
          // The fragment runs to the end of the input, so one step takes all of it.
          append_encoded(url_.fragment, take_run([](int) { return false; }), EncodeSet::kFragment);
        }
        break;
    }
    if (result) return *result;
    // The loop stops only when a step leaves pointer_ at or past the end, so a handler that steps
    // back on kEof gets kEof again in its new state.
    if (pointer_ >= 0 && static_cast<size_t>(pointer_) >= input_.size()) {
      return ParseOutcome::kDone;
    }
    ++pointer_;
  }
}

std::optional<Result> Parser::scheme_start(int c) {
  if (is_ascii_alpha(c)) {
    buffer_.push_back(ascii_lower(static_cast<char>(c)));
    state_ = ParseState::kScheme;
  } else if (!override_) {
    state_ = ParseState::kNoScheme;
    --pointer_;
  } else {
    return std::unexpected("invalid URL: invalid scheme");
  }
  return std::nullopt;
}

std::optional<Result> Parser::scheme(int c) {
  if (is_ascii_alphanumeric(c) || c == '+' || c == '-' || c == '.') {
    buffer_.push_back(ascii_lower(static_cast<char>(c)));
    return std::nullopt;
  }
  if (c == ':') {
    const SchemeKind kind = scheme_kind(buffer_);
    if (override_) {
      const bool buffer_special = kind != SchemeKind::kNotSpecial;
      // A setter may not switch between special and non-special schemes, and kUnchanged leaves the
      // URL as it was.
      if (url_.is_special() != buffer_special) return ParseOutcome::kUnchanged;
      // The file scheme is refused for a URL with credentials or a port, and a file URL with an
      // empty host keeps its scheme.
      if ((url_.includes_credentials() || url_.port) && kind == SchemeKind::kFile) {
        return ParseOutcome::kUnchanged;
      }
      if (url_.kind == SchemeKind::kFile && url_.has_host && url_.host.empty()) {
        return ParseOutcome::kUnchanged;
      }
    }
    url_.set_scheme(buffer_);
    if (override_) {
      // A port equal to the new scheme's default is dropped, such as 443 when switching to https.
      if (url_.port == default_port(url_.kind)) url_.port.reset();
      return ParseOutcome::kDone;
    }
    buffer_.clear();
    if (url_.kind == SchemeKind::kFile) {
      state_ = ParseState::kFile;
    } else if (url_.is_special() && base_ != nullptr && base_->scheme == url_.scheme) {
      state_ = ParseState::kSpecialRelativeOrAuthority;
    } else if (url_.is_special()) {
      state_ = ParseState::kSpecialAuthoritySlashes;
    } else if (at(pointer_ + 1) == '/') {
      state_ = ParseState::kPathOrAuthority;
      ++pointer_;
    } else {
      // Any other byte after the colon, as in "mailto:x", starts an opaque path.
      url_.opaque_path = true;
      url_.path.clear();
      state_ = ParseState::kOpaquePath;
    }
    return std::nullopt;
  }
  if (!override_) {
    buffer_.clear();
    state_ = ParseState::kNoScheme;
    // Reaching a byte that cannot be in a scheme before any ':' means there was no scheme. A
    // pointer of -1 restarts at byte 0 after run's increment.
    pointer_ = -1;
    return std::nullopt;
  }
  return std::unexpected("invalid URL: invalid scheme");
}

std::optional<Result> Parser::no_scheme(int c) {
  // Input without a scheme needs a base, and a base with an opaque path accepts only a fragment,
  // as in "#x".
  if (base_ == nullptr || (base_->opaque_path && c != '#')) {
    return std::unexpected("invalid URL: missing scheme");
  }
  if (base_->opaque_path) {
    url_.set_scheme(base_->scheme);
    url_.path.assign(base_->path);
    url_.opaque_path = true;
    copy_base_query();
    start_fragment();
  } else {
    state_ = base_->kind == SchemeKind::kFile ? ParseState::kFile : ParseState::kRelative;
    --pointer_;
  }
  return std::nullopt;
}

void Parser::relative(int c) {
  url_.set_scheme(base_->scheme);
  if (c == '/' || special_backslash(c)) {
    state_ = ParseState::kRelativeSlash;
    return;
  }
  // Otherwise the URL starts from the base's authority, path and query, and then the query,
  // fragment or path step replaces the parts it reaches.
  copy_base_authority();
  url_.path.assign(base_->path);
  copy_base_query();
  if (c == '?') {
    start_query();
  } else if (c == '#') {
    start_fragment();
  } else if (c != kEof) {
    url_.has_query = false;
    url_.query.clear();
    shorten_path(url_);
    state_ = ParseState::kPath;
    --pointer_;
  }
}

void Parser::relative_slash(int c) {
  // For special schemes '\' counts as '/', so "//" or "\\" leads to an authority.
  if (url_.is_special() && (c == '/' || c == '\\')) {
    state_ = ParseState::kSpecialAuthorityIgnoreSlashes;
  } else if (c == '/') {
    state_ = ParseState::kAuthority;
  } else {
    // A single slash keeps the base authority, and the rest is parsed as an absolute path.
    copy_base_authority();
    state_ = ParseState::kPath;
    --pointer_;
  }
}

std::optional<Result> Parser::authority(int c) {
  // At each '@', the buffered text is userinfo: the first ':' splits the username from the
  // password, and every byte is encoded with kUserinfo.
  if (c == '@') {
    std::string& first_target = password_token_seen_ ? url_.password : url_.username;
    // Example: "a@b@host" gives username "a%40b", because the second '@' adds "%40" before the "b"
    // is appended.
    if (at_sign_seen_) first_target.append("%40");
    at_sign_seen_ = true;
    for (char b : buffer_) {
      if (b == ':' && !password_token_seen_) {
        password_token_seen_ = true;
        continue;
      }
      append_encoded(password_token_seen_ ? url_.password : url_.username, b, EncodeSet::kUserinfo);
    }
    buffer_.clear();
  } else if (ends_authority(c)) {
    if (at_sign_seen_ && buffer_.empty()) return std::unexpected("invalid URL: missing host");
    // This rewinds over the buffered text and the delimiter, so that, after run's increment, the
    // host state re-reads everything after the last '@' from its first byte.
    pointer_ -= static_cast<std::ptrdiff_t>(buffer_.size()) + 1;
    buffer_.clear();
    state_ = ParseState::kHost;
  } else {
    buffer_.append(take_run([this](int b) { return b == '@' || ends_authority(b); }));
  }
  return std::nullopt;
}

std::optional<Result> Parser::host(int c) {
  // A file URL set through an override takes its host through kFileHost instead.
  if (override_ && url_.kind == SchemeKind::kFile) {
    --pointer_;
    state_ = ParseState::kFileHost;
  } else if (c == ':' && !inside_brackets_) {
    if (buffer_.empty()) return std::unexpected("invalid URL: missing host");
    // Setting only the hostname rejects input that carries a port.
    if (override_ == ParseState::kHostname) return ParseOutcome::kUnchanged;
    if (auto status = take_host(); !status) return std::unexpected(status.error());
    buffer_.clear();
    state_ = ParseState::kPort;
  } else if (ends_authority(c)) {
    --pointer_;
    if (url_.is_special() && buffer_.empty()) return std::unexpected("invalid URL: missing host");
    if (override_ && buffer_.empty() && (url_.includes_credentials() || url_.port)) {
      return ParseOutcome::kUnchanged;
    }
    if (auto status = take_host(); !status) return std::unexpected(status.error());
    buffer_.clear();
    state_ = ParseState::kPathStart;
    if (override_) return ParseOutcome::kDone;
  } else if (c == '[' || c == ']') {
    // '[' enters the bracketed part and ']' leaves it, and both stay in the buffer for parse_host.
    inside_brackets_ = c == '[';
    buffer_.push_back(static_cast<char>(c));
  } else {
    buffer_.append(
        take_run([this](int b) { return b == ':' || b == '[' || b == ']' || ends_authority(b); }));
  }
  return std::nullopt;
}

std::optional<Result> Parser::port(int c) {
  if (is_ascii_digit(c)) {
    buffer_.push_back(static_cast<char>(c));
    return std::nullopt;
  }
  // With an override, a non-digit simply ends the port, so "8080abc" sets 8080.
  if (!ends_authority(c) && !override_) return std::unexpected("invalid URL: invalid port");
  if (!buffer_.empty()) {
    uint32_t value = 0;
    for (char digit : buffer_) {
      value = value * 10 + static_cast<uint32_t>(digit - '0');
      // The check runs after each digit, so value never exceeds 655359: "65536" fails at its last
      // digit, while "065535" passes.
      if (value > 65535) return std::unexpected("invalid URL: port out of range");
    }
    url_.port = static_cast<uint16_t>(value);
    if (url_.port == default_port(url_.kind)) url_.port.reset();
    buffer_.clear();
    if (override_) return ParseOutcome::kDone;
  }
  // With an override, an empty port is an error.
  if (override_) return std::unexpected("invalid URL: invalid port");
  state_ = ParseState::kPathStart;
  --pointer_;
  return std::nullopt;
}

void Parser::file(int c) {
  // The host starts out present and empty; a file base may replace it below.
  url_.set_scheme("file");
  url_.has_host = true;
  url_.host.clear();
  if (c == '/' || c == '\\') {
    state_ = ParseState::kFileSlash;
    return;
  }
  if (base_ != nullptr && base_->kind == SchemeKind::kFile) {
    url_.has_host = base_->has_host;
    url_.host.assign(base_->host);
    url_.path.assign(base_->path);
    copy_base_query();
    if (c == '?') {
      start_query();
      return;
    }
    if (c == '#') {
      start_fragment();
      return;
    }
    if (c == kEof) return;
    url_.has_query = false;
    url_.query.clear();
    // When starts_with_windows_drive_letter accepts the rest of the input, the base path is
    // discarded; otherwise shorten_path trims it.
    if (!starts_with_windows_drive_letter(from_pointer())) {
      shorten_path(url_);
    } else {
      url_.path.clear();
    }
  }
  state_ = ParseState::kPath;
  --pointer_;
}

void Parser::file_slash(int c) {
  if (c == '/' || c == '\\') {
    state_ = ParseState::kFileHost;
    return;
  }
  if (base_ != nullptr && base_->kind == SchemeKind::kFile) {
    url_.has_host = base_->has_host;
    url_.host.assign(base_->host);
    const std::string_view base_first = first_segment(base_->path);
    // The base's first segment is kept as the first segment when the input does not start with its
    // own drive letter.
    if (!starts_with_windows_drive_letter(from_pointer()) &&
        is_normalized_windows_drive_letter(base_first)) {
      url_.path.push_back('/');
      url_.path.append(base_first);
    }
  }
  state_ = ParseState::kPath;
  --pointer_;
}

std::optional<Result> Parser::file_host(int c) {
  if (c != kEof && c != '/' && c != '\\' && c != '?' && c != '#') {
    buffer_.push_back(static_cast<char>(c));
    return std::nullopt;
  }
  --pointer_;
  if (!override_ && is_windows_drive_letter(buffer_)) {
    state_ = ParseState::kPath;  // the buffer becomes the first path segment
    return std::nullopt;
  }
  if (buffer_.empty()) {
    url_.has_host = true;
    url_.host.clear();
    if (override_) return ParseOutcome::kDone;
    state_ = ParseState::kPathStart;
    return std::nullopt;
  }
  if (auto status = take_host(); !status) return std::unexpected(status.error());
  // "localhost" is stored as an empty host.
  if (url_.host == "localhost") url_.host.clear();
  if (override_) return ParseOutcome::kDone;
  buffer_.clear();
  state_ = ParseState::kPathStart;
  return std::nullopt;
}

std::optional<Result> Parser::path_start(int c) {
  if (url_.is_special()) {
    state_ = ParseState::kPath;
    // A leading slash or backslash is consumed here, since path() writes its own '/' before each
    // segment.
    if (c != '/' && c != '\\') --pointer_;
  } else if (!override_ && c == '?') {
    start_query();
  } else if (!override_ && c == '#') {
    start_fragment();
  } else if (c != kEof) {
    state_ = ParseState::kPath;
    if (c != '/') --pointer_;
  } else if (override_ && !url_.has_host) {
    url_.path.push_back('/');
  }
  return std::nullopt;
}

void Parser::path(int c) {
  const bool slash = c == '/' || special_backslash(c);
  // With an override, '?' and '#' are path data.
  const auto ends_segment = [this](int b) {
    return b == '/' || special_backslash(b) || (!override_ && (b == '?' || b == '#'));
  };
  if (c != kEof && !ends_segment(c)) {
    append_encoded(buffer_, take_run(ends_segment), EncodeSet::kPath);
    return;
  }
  // When ".." or "." is the last segment, with no slash after it, a '/' is appended so the path
  // still ends in a slash.
  if (is_double_dot_segment(buffer_)) {
    shorten_path(url_);
    if (!slash) url_.path.push_back('/');
  } else if (is_single_dot_segment(buffer_)) {
    if (!slash) url_.path.push_back('/');
  } else {
    // When the first segment of a file path is a drive letter, its second byte becomes ':',
    // whatever separator it had.
    if (url_.kind == SchemeKind::kFile && url_.path.empty() && is_windows_drive_letter(buffer_)) {
      buffer_[1] = ':';
    }
    url_.path.push_back('/');
    url_.path.append(buffer_);
  }
  buffer_.clear();
  if (c == '?') start_query();
  if (c == '#') start_fragment();
}

void Parser::opaque_path(int c) {
  if (c == '?') {
    start_query();
  } else if (c == '#') {
    start_fragment();
  } else if (c == ' ') {
    const int next = at(pointer_ + 1);
    // A space directly before '?' or '#' is written as "%20", and any other space stays literal.
    url_.path.append(next == '?' || next == '#' ? "%20" : " ");
  } else if (c != kEof) {
    append_encoded(url_.path, static_cast<char>(c), EncodeSet::kC0Control);
  }
}

}  // namespace

std::expected<ParseOutcome, const char*> basic_parse(std::string_view input, const UrlView* base,
                                                     UrlRecord& url,
                                                     std::optional<ParseState> state_override) {
  // Scratch text kept per thread, so that parsing usually allocates nothing here.
  thread_local std::string storage;
  thread_local std::string buffer;
  buffer.clear();
  // With an override, the record keeps its fields, so only the targeted component changes.
  if (!state_override) url.clear();
  const std::string_view cleaned = prepare_input(input, !state_override, storage);
  return Parser(cleaned, base, url, state_override, buffer).run();
}

}  // namespace platform::url_detail
