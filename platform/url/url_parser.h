#pragma once
// The basic URL parser of the URL Standard.

#include <expected>
#include <optional>
#include <string_view>

#include "url_record.h"

namespace platform::url_detail {

enum class ParseState : unsigned char {
  kSchemeStart,
  kScheme,
  kNoScheme,
  kSpecialRelativeOrAuthority,
  kPathOrAuthority,
  kRelative,
  kRelativeSlash,
  kSpecialAuthoritySlashes,
  kSpecialAuthorityIgnoreSlashes,
  kAuthority,
  kHost,
  kHostname,
  kPort,
  kFile,
  kFileSlash,
  kFileHost,
  kPathStart,
  kPath,
  kOpaquePath,
  kQuery,
  kFragment,
};

// kUnchanged: a state override stopped before touching the URL.
enum class ParseOutcome : unsigned char { kDone, kUnchanged };

// Without a state override `url` is filled from scratch; with one, `url` is the URL being
// changed and may be left partly changed on failure, as the standard describes.
std::expected<ParseOutcome, const char*> basic_parse(std::string_view input, const UrlView* base,
                                                     UrlRecord& url,
                                                     std::optional<ParseState> state_override);

}  // namespace platform::url_detail
