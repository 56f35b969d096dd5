#pragma once
// Fills in a pattern or input dictionary from its base URL and canonicalises inputs.

#include <expected>

#include "platform/urlpattern.h"

namespace platform::urlpattern {

// A pattern keeps its text (base URL parts are escaped); a URL input is canonicalised.
enum class InitType { kPattern, kUrl };

// `result` holds the starting values, which `init` and its base URL override.
std::expected<UrlPatternInit, UrlPatternError> process_init(const UrlPatternInit& init,
                                                            InitType type, UrlPatternInit result);

}  // namespace platform::urlpattern
