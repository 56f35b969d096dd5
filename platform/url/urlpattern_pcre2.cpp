#include "urlpattern_pcre2.h"

namespace platform::urlpattern {
namespace {

struct MatchDataFree {
  void operator()(pcre2_match_data* data) const { pcre2_match_data_free(data); }
};
struct MatchContextFree {
  void operator()(pcre2_match_context* context) const { pcre2_match_context_free(context); }
};
struct JitStackFree {
  void operator()(pcre2_jit_stack* stack) const { pcre2_jit_stack_free(stack); }
};

// The JIT's stack is its own memory, reserved up to this size and used as it grows.
constexpr size_t kJitStackStart = 32 * 1024;
constexpr size_t kJitStackMax = 8 * 1024 * 1024;

// Each thread matches with a context of the limits and a JIT stack of its own.
struct ThreadMatching {
  std::unique_ptr<pcre2_match_context, MatchContextFree> context{
      pcre2_match_context_create(nullptr)};
  std::unique_ptr<pcre2_jit_stack, JitStackFree> jit_stack{
      pcre2_jit_stack_create(kJitStackStart, kJitStackMax, nullptr)};

  ThreadMatching() {
    if (!context) return;
    pcre2_set_match_limit(context.get(), kMatchLimit);
    pcre2_set_depth_limit(context.get(), kDepthLimit);
    pcre2_set_heap_limit(context.get(), kHeapLimitKiB);
    // Without a stack of its own the JIT takes 32 KiB of the thread's stack.
    if (jit_stack) pcre2_jit_stack_assign(context.get(), nullptr, jit_stack.get());
  }
};

pcre2_match_context* limits() {
  thread_local ThreadMatching matching;
  return matching.context.get();
}

}  // namespace

std::expected<BoundedRegex, std::string> BoundedRegex::compile(std::string_view pattern,
                                                               bool ignore_case) {
  // Anchored when compiled: the JIT does not run a pattern anchored only by the match call.
  uint32_t options =
      PCRE2_UTF | PCRE2_ANCHORED | PCRE2_MATCH_UNSET_BACKREF | PCRE2_NEVER_BACKSLASH_C;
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
                       options, data.get(), context);
  };
  int rc = run(0);
  // Past the JIT's stack the interpreter goes on, with its state on the heap.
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
