#include "urlpattern_pcre2.h"

namespace platform::urlpattern {
namespace {

struct MatchDataFree {
  void operator()(pcre2_match_data* data) const { pcre2_match_data_free(data); }
};
struct MatchContextFree {
  void operator()(pcre2_match_context* context) const { pcre2_match_context_free(context); }
};

// One context with the limits for every match; matching only reads it.
pcre2_match_context* limits() {
  static const std::unique_ptr<pcre2_match_context, MatchContextFree> context = [] {
    std::unique_ptr<pcre2_match_context, MatchContextFree> c(pcre2_match_context_create(nullptr));
    if (c) {
      pcre2_set_match_limit(c.get(), kMatchLimit);
      pcre2_set_depth_limit(c.get(), kDepthLimit);
      pcre2_set_heap_limit(c.get(), kHeapLimitKiB);
    }
    return c;
  }();
  return context.get();
}

}  // namespace

std::expected<BoundedRegex, std::string> BoundedRegex::compile(std::string_view pattern,
                                                               bool ignore_case) {
  uint32_t options = PCRE2_UTF | PCRE2_MATCH_UNSET_BACKREF | PCRE2_NEVER_BACKSLASH_C;
  if (ignore_case) options |= PCRE2_CASELESS;
  int error = 0;
  PCRE2_SIZE offset = 0;
  pcre2_code* code = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(pattern.data()), pattern.size(),
                                   options, &error, &offset, nullptr);
  if (code == nullptr) {
    PCRE2_UCHAR message[256];
    pcre2_get_error_message(error, message, sizeof message);
    return std::unexpected(std::string(reinterpret_cast<const char*>(message)));
  }
  // Without JIT support (or memory for it) matching runs in the interpreter.
  pcre2_jit_compile(code, PCRE2_JIT_COMPLETE);
  return BoundedRegex(code);
}

bool BoundedRegex::match(std::string_view input,
                         std::vector<std::optional<std::string_view>>* groups) const {
  pcre2_match_context* context = limits();
  if (context == nullptr) return false;
  std::unique_ptr<pcre2_match_data, MatchDataFree> data(
      pcre2_match_data_create_from_pattern(code_.get(), nullptr));
  if (!data) return false;
  const auto run = [&](uint32_t options) {
    return pcre2_match(code_.get(), reinterpret_cast<PCRE2_SPTR>(input.data()), input.size(), 0,
                       options | PCRE2_ANCHORED, data.get(), context);
  };
  int rc = run(0);
  // The JIT's stack is small and fixed; the interpreter keeps its state on the heap.
  if (rc == PCRE2_ERROR_JIT_STACKLIMIT) rc = run(PCRE2_NO_JIT);
  if (rc < 0) return false;
  if (groups) {
    const uint32_t pairs = pcre2_get_ovector_count(data.get());
    const PCRE2_SIZE* ovector = pcre2_get_ovector_pointer(data.get());
    groups->assign(pairs - 1, std::nullopt);
    for (uint32_t i = 1; i < pairs && i < static_cast<uint32_t>(rc); ++i) {
      if (ovector[2 * i] == PCRE2_UNSET) continue;
      (*groups)[i - 1] = input.substr(ovector[2 * i], ovector[2 * i + 1] - ovector[2 * i]);
    }
  }
  return true;
}

}  // namespace platform::urlpattern
