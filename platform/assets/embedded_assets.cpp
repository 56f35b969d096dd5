/*
 * Serves assets kept compressed in the binary. get looks a key up in assets_ and
 * Brotli-decompresses it, for_each hands out the still-compressed bytes, and csp_hashes joins the
 * global hashes with a page's own.
 */
#include "platform/embedded_assets.h"

#include "platform/brotli.h"

namespace platform {

std::optional<std::vector<uint8_t>> EmbeddedAssets::get(std::string_view key) const {
  auto stored = assets_.find(key);
  if (!stored) return std::nullopt;
  // The bytes are decompressed anew on every call; nothing is cached here.
  return brotli_decompress(*stored);
}

void EmbeddedAssets::for_each(
    const std::function<void(std::string_view key, std::span<const uint8_t> stored)>& fn) const {
  for (const auto& [key, stored] : assets_.entries) fn(key, stored);
}

std::vector<std::string_view> EmbeddedAssets::csp_hashes(std::string_view key) const {
  std::vector<std::string_view> hashes(global_csp_hashes_.begin(), global_csp_hashes_.end());
  if (auto page = page_csp_hashes_.find(key))
    hashes.insert(hashes.end(), page->begin(), page->end());
  return hashes;
}

}  // namespace platform
