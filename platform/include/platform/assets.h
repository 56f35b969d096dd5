#pragma once
// The embedded assets: Brotli-compressed bytes behind a perfect-hash map.

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace platform {

class Assets {
 public:
  virtual ~Assets() = default;
  // The decompressed bytes of the asset stored under `key` ("/" + path), or none.
  virtual std::optional<std::vector<uint8_t>> get(std::string_view key) const = 0;
  // Every entry, still compressed, in entry-list order.
  virtual void for_each(
      const std::function<void(std::string_view key, std::span<const uint8_t> stored)>& fn)
      const = 0;
  // Content-security hashes that apply to the page `key` (global ones first).
  virtual std::vector<std::string_view> csp_hashes(std::string_view key) const = 0;
};

}  // namespace platform
