/*
 * Presents generated constant tables as Assets. PerfectHashMap locates a key's slot from its hash
 * key, displacement list and entry count, then confirms the stored key. EmbeddedAssets keeps one
 * such map from asset keys to compressed streams, another from page keys to content-security hash
 * lists, and a separate list of global hashes. Every member is a span into data it does not own,
 * so that data must outlive the object.
 */
#pragma once
// The generated asset table: Brotli streams and content-security hashes behind perfect-hash maps,
// all constant data referred to in place.

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <utility>

#include "platform/assets.h"
#include "platform/perfect_hash.h"

namespace platform {

template <class V>
struct PerfectHashMap {
  std::span<const Displacement> displacements;
  std::span<const std::pair<std::string_view, V>> entries;
  uint64_t hash_key = 0;

  // The value stored under exactly `key`, or none.
  std::optional<V> find(std::string_view key) const {
    auto slot =
        perfect_hash_slot(hash_key, displacements, static_cast<uint32_t>(entries.size()), key);
    // A key that was never stored can still hash to another entry's slot, so only an exact key
    // comparison proves a hit.
    if (!slot || entries[*slot].first != key) return std::nullopt;
    return entries[*slot].second;
  }
};

class EmbeddedAssets final : public Assets {
 public:
  using AssetMap = PerfectHashMap<std::span<const uint8_t>>;
  using CspMap = PerfectHashMap<std::span<const std::string_view>>;

  EmbeddedAssets(AssetMap assets, std::span<const std::string_view> global_csp_hashes,
                 CspMap page_csp_hashes)
      : assets_(assets), global_csp_hashes_(global_csp_hashes), page_csp_hashes_(page_csp_hashes) {}

  std::optional<std::vector<uint8_t>> get(std::string_view key) const override;
  void for_each(const std::function<void(std::string_view key, std::span<const uint8_t> stored)>&
                    fn) const override;
  std::vector<std::string_view> csp_hashes(std::string_view key) const override;

 private:
  AssetMap assets_;
  std::span<const std::string_view> global_csp_hashes_;
  CspMap page_csp_hashes_;
};

}  // namespace platform
