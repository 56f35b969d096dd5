#pragma once
// Answers to requests of our URI schemes.

#include <webkit2/webkit2.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace platform::gtk {

struct SchemeResponse {
  unsigned status = 200;
  std::string content_type;
  std::vector<uint8_t> body;
  std::vector<std::pair<std::string, std::string>> headers;
};

// A plain-text answer, e.g. a refusal with its reason.
SchemeResponse text_response(unsigned status, std::string_view text);

// Finishes `request` with `response`.
void finish(WebKitURISchemeRequest* request, SchemeResponse response);

}  // namespace platform::gtk
