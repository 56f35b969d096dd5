/*
 * Builds and queries a minimal perfect hash over distinct string keys. Each key's SipHash-1-3
 * output is split into a bucket hash and two slot hashes, and keys are grouped into buckets of
 * about five. Each bucket gets a displacement pair that sends all its keys to free slots.
 * build_perfect_hash retries with new hash keys until try_hash_key places every bucket, and
 * perfect_hash_slot recomputes a key's slot from the stored key and displacements.
 */
#include "platform/perfect_hash.h"

#include <algorithm>
#include <numeric>
#include <set>

#include "platform/siphash.h"

namespace platform {
namespace {

constexpr uint64_t kFirstHashKey = 0xb33780d1db3dcb27;
constexpr size_t kKeysPerBucket = 5;
constexpr int kHashKeyAttempts = 64;

struct Hashes {
  uint32_t g, f1, f2;
};

Hashes hashes_of(uint64_t hash_key, std::string_view key) {
  auto [h1, h2] =
      siphash13_128(0, hash_key, {reinterpret_cast<const uint8_t*>(key.data()), key.size()});
  // Splits the 128 bits into three 32-bit values: g is the high half of h1, f1 its low half, and
  // f2 the low half of h2.
  return {static_cast<uint32_t>(h1 >> 32), static_cast<uint32_t>(h1), static_cast<uint32_t>(h2)};
}

uint32_t slot_of(const Hashes& h, Displacement d, uint32_t entries) {
  // The 32-bit arithmetic wraps before the modulo, so the result is always below entries.
  return (d.second + h.f1 * d.first + h.f2) % entries;
}

// Finds displacements for every bucket under one hash key, biggest buckets first.
std::optional<PerfectHash> try_hash_key(uint64_t hash_key, std::span<const std::string_view> keys) {
  const auto n = static_cast<uint32_t>(keys.size());
  // Rounds up, so 12 keys give 3 buckets.
  const size_t n_buckets = (keys.size() + kKeysPerBucket - 1) / kKeysPerBucket;
  std::vector<Hashes> hashes;
  std::vector<std::vector<size_t>> buckets(n_buckets);
  for (size_t i = 0; i < keys.size(); ++i) {
    hashes.push_back(hashes_of(hash_key, keys[i]));
    buckets[hashes.back().g % n_buckets].push_back(i);
  }
  std::vector<size_t> bucket_order(n_buckets);
  std::iota(bucket_order.begin(), bucket_order.end(), size_t{0});
  // Equal sizes keep bucket order, so the table is the same on every build.
  std::sort(bucket_order.begin(), bucket_order.end(), [&](size_t a, size_t b) {
    if (buckets[a].size() != buckets[b].size()) return buckets[a].size() > buckets[b].size();
    return a < b;
  });

  PerfectHash map{hash_key, std::vector<Displacement>(n_buckets), std::vector<size_t>(n)};
  std::vector<bool> taken(n);
  // taken_by[slot] == attempt marks a slot claimed by the current try, for collisions inside a
  // bucket.
  std::vector<uint64_t> taken_by(n, 0);
  uint64_t attempt = 0;
  for (size_t b : bucket_order) {
    const auto& bucket = buckets[b];
    // Buckets are sorted largest first, so the first empty one means all the rest are empty too.
    if (bucket.empty()) break;
    bool placed = false;
    for (uint32_t d1 = 0; d1 < n && !placed; ++d1) {
      for (uint32_t d2 = 0; d2 < n && !placed; ++d2) {
        // A fresh attempt number for each pair makes marks left by earlier failed tries stale, so
        // taken_by never needs clearing.
        ++attempt;
        placed = std::all_of(bucket.begin(), bucket.end(), [&](size_t i) {
          uint32_t slot = slot_of(hashes[i], {d1, d2}, n);
          if (taken[slot] || taken_by[slot] == attempt) return false;
          taken_by[slot] = attempt;
          return true;
        });
        if (!placed) continue;
        map.displacements[b] = {d1, d2};
        for (size_t i : bucket) {
          uint32_t slot = slot_of(hashes[i], {d1, d2}, n);
          taken[slot] = true;
          map.order[slot] = i;
        }
      }
    }
    // No pair fits this bucket, so this hash key fails and the caller tries another.
    if (!placed) return std::nullopt;
  }
  return map;
}

}  // namespace

std::optional<uint32_t> perfect_hash_slot(uint64_t hash_key,
                                          std::span<const Displacement> displacements,
                                          uint32_t entries, std::string_view key) {
  if (displacements.empty() || entries == 0) return std::nullopt;
  Hashes h = hashes_of(hash_key, key);
  return slot_of(h, displacements[h.g % displacements.size()], entries);
}

std::optional<PerfectHash> build_perfect_hash(std::span<const std::string_view> keys) {
  // Duplicate keys could never get separate slots, so they fail at once.
  if (std::set<std::string_view>(keys.begin(), keys.end()).size() != keys.size()) {
    return std::nullopt;
  }
  // An empty set gets no displacements, so perfect_hash_slot answers none for it.
  if (keys.empty()) return PerfectHash{kFirstHashKey, {}, {}};
  uint64_t hash_key = kFirstHashKey;
  for (int i = 0; i < kHashKeyAttempts; ++i) {
    if (auto map = try_hash_key(hash_key, keys)) return map;
    hash_key = hash_key * 6364136223846793005 + 1442695040888963407;
  }
  return std::nullopt;
}

}  // namespace platform
