/*
 * Checks the perfect hash. perfect_hash_slot computes a slot from a 64-bit key, a displacement
 * list, a slot count and a path. build_perfect_hash chooses the key, the displacements and a
 * slot-to-key order so that each of N distinct keys lands in its own slot, 0 to N-1.
 */
#include "platform/perfect_hash.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace {

using platform::Displacement;

TEST(PerfectHash, SlotFollowsTheHashAndDisplaceFormula) {
  // Slots worked out independently; the displacements make the 32-bit arithmetic wrap.
  const Displacement disps[] = {{0xfffffff1, 0xdeadbeef}, {3, 4}, {0x80000001, 0x7fffffff}};
  const struct {
    std::string_view key;
    uint32_t slot;
  } cases[] = {
      {"/a", 433110}, {"/b/c.js", 471056}, {"/index.html", 822211},
      {"", 781670},   {"/x", 720475},      {"/bootstrap.html", 664968},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(platform::perfect_hash_slot(0x0123456789abcdef, disps, 1000003, c.key), c.slot)
        << c.key;
  }
  // An empty displacement list gives nullopt instead of a slot.
  EXPECT_EQ(platform::perfect_hash_slot(0x0123456789abcdef, {}, 7, "/a"), std::nullopt);
}

TEST(PerfectHash, EveryKeyGetsItsOwnSlot) {
  for (size_t count : {1, 2, 5, 6, 37, 600}) {
    std::vector<std::string> names;
    for (size_t i = 0; i < count; ++i)
      names.push_back("/dir" + std::to_string(i % 7) + "/f" + std::to_string(i));
    std::vector<std::string_view> keys(names.begin(), names.end());
    auto map = platform::build_perfect_hash(keys);
    ASSERT_TRUE(map) << count;
    // One displacement per five keys, rounded up: 37 keys give 8 and 600 give 120.
    EXPECT_EQ(map->displacements.size(), (count + 4) / 5);
    ASSERT_EQ(map->order.size(), count);
    // order is a permutation: it holds as many distinct indices as there are keys.
    EXPECT_EQ(std::set(map->order.begin(), map->order.end()).size(), count);
    // order[slot] names the key stored in that slot, so hashing that key must give back the same
    // slot.
    for (uint32_t slot = 0; slot < count; ++slot) {
      EXPECT_EQ(platform::perfect_hash_slot(map->hash_key, map->displacements,
                                            static_cast<uint32_t>(count), keys[map->order[slot]]),
                slot);
    }
  }
}

TEST(PerfectHash, EmptyAndRepeatedKeys) {
  auto empty = platform::build_perfect_hash({});
  ASSERT_TRUE(empty);
  EXPECT_TRUE(empty->displacements.empty());
  EXPECT_TRUE(empty->order.empty());

  // A repeated key makes building fail, since two equal keys cannot get different slots.
  const std::string_view repeated[] = {"/a", "/b", "/a"};
  EXPECT_EQ(platform::build_perfect_hash(repeated), std::nullopt);
}

}  // namespace
