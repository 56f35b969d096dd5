#include "keep_until_exit.h"

#include <vector>

namespace kv_test {

void keep_until_exit(const platform::AppHandle& app) {
  // Never destroyed: static destructors run before the leak check.
  static auto& kept = *new std::vector<platform::AppHandle>;
  kept.push_back(app);
}

}  // namespace kv_test
