// Semantic versions: what parses prints back as its input, and precedence is a weak order
// consistent with equality.
// Input: two versions, one a line.
#include <compare>
#include <string>

#include "fuzz_input.h"
#include "platform/semver.h"

using kv_fuzz::check;
using platform::Version;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  auto parts = kv_fuzz::split_lines(data, size, 2);
  auto a = Version::parse(parts[0]);
  auto b = Version::parse(parts[1]);
  if (a) check(a->to_string() == parts[0], "a version prints as it was written");
  if (!a || !b) return 0;
  auto forward = *a <=> *b;
  auto backward = *b <=> *a;
  check((forward < 0) == (backward > 0) && (forward == 0) == (backward == 0),
        "precedence is antisymmetric");
  if (*a == *b) check(forward == 0, "equal versions have equal precedence");
  if (a->build == b->build && forward == 0) check(*a == *b, "only build metadata ties versions");
  check((*a <=> *a) == 0, "precedence is reflexive");
  return 0;
}
