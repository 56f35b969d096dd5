#pragma once
// Hash-and-displace perfect hashing of text keys: the slot of a key, and the builder of a map.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <utility>
#include <vector>

namespace platform {

// (d1, d2) of one bucket.
using Displacement = std::pair<uint32_t, uint32_t>;

// The slot that `key` would occupy in a map of `entries` slots; none when the map has no
// displacements. The caller compares the key stored there.
std::optional<uint32_t> perfect_hash_slot(uint64_t hash_key,
                                          std::span<const Displacement> displacements,
                                          uint32_t entries, std::string_view key);

struct PerfectHash {
  uint64_t hash_key = 0;
  std::vector<Displacement> displacements;
  std::vector<size_t> order;  // order[slot] = index in the input of the key stored in that slot
};

// A map over `keys` in which every key has its own slot; none when keys repeat.
std::optional<PerfectHash> build_perfect_hash(std::span<const std::string_view> keys);

}  // namespace platform
