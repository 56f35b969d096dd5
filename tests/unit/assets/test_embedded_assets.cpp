/*
 * Tests EmbeddedAssets over tables built the way the generator builds them: paths are placed by a
 * perfect hash and file bytes are Brotli-compressed. get returns a file's original bytes. The
 * Table helper owns the compressed bytes and gives EmbeddedAssets only spans into them, so tests
 * can cut or overwrite a stream and expect nullopt. Other tests pin the entry order seen by
 * for_each, and how CSP hashes combine global values with a page's own.
 */
#include "platform/embedded_assets.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "platform/brotli.h"

namespace {

using namespace std::literals;
using platform::EmbeddedAssets;

std::vector<uint8_t> bytes_of(std::string_view text) { return {text.begin(), text.end()}; }

// The fixed seed 7 makes the bytes identical on every run, so a failure reproduces.
std::vector<uint8_t> random_bytes(size_t n) {
  std::mt19937 gen(7);
  std::vector<uint8_t> out(n);
  for (auto& b : out) b = static_cast<uint8_t>(gen());
  return out;
}

// An asset table built the way the generator builds one, with storage the test can tamper with.
struct Table {
  // keys and stored are parallel vectors in the slot order returned by build_perfect_hash.
  std::vector<std::string> keys;  // entry-list order
  std::vector<std::vector<uint8_t>> stored;
  std::vector<platform::Displacement> displacements;
  // Views into keys and stored. They go stale when those vectors change, which is what reseat
  // repairs.
  std::vector<std::pair<std::string_view, std::span<const uint8_t>>> entries;
  uint64_t hash_key = 0;

  explicit Table(const std::vector<std::pair<std::string, std::vector<uint8_t>>>& files) {
    std::vector<std::string_view> names;
    for (const auto& f : files) names.push_back(f.first);
    auto map = platform::build_perfect_hash(names);
    hash_key = map->hash_key;
    displacements = map->displacements;
    for (size_t i : map->order) {
      keys.push_back(files[i].first);
      stored.push_back(platform::brotli_compress(files[i].second).value());
    }
    // Entries are filled only after keys is complete, because each push_back may reallocate keys
    // and move the strings that earlier views point at.
    for (size_t i = 0; i < keys.size(); ++i) entries.emplace_back(keys[i], stored[i]);
  }

  EmbeddedAssets assets(std::span<const std::string_view> global = {},
                        EmbeddedAssets::CspMap page = {}) const {
    return EmbeddedAssets({displacements, entries, hash_key}, global, page);
  }
  std::vector<uint8_t>& stored_for(std::string_view key) {
    return stored[std::find(keys.begin(), keys.end(), key) - keys.begin()];
  }
  // Re-points every entry at its stored vector so that new sizes and any reallocation take effect.
  // Call it after each edit to stored.
  void reseat() {
    for (size_t i = 0; i < keys.size(); ++i) entries[i].second = stored[i];
  }
};

const std::vector<std::pair<std::string, std::vector<uint8_t>>>& files() {
  static const std::vector<std::pair<std::string, std::vector<uint8_t>>> files = {
      {"/index.html", bytes_of("<!doctype html><p>hello</p>")},
      {"/empty.txt", {}},
      {"/one", {0x2a}},
      {"/a/b/c.js", bytes_of("export const c = 1;\n")},
      // Larger than the 4,096-byte buffers, so reading and writing take several rounds.
      {"/random.bin", random_bytes(20000)},
      {"/exact.bin", random_bytes(4096)},
      {"/long.txt", bytes_of(std::string(60000, 'k'))},
  };
  return files;
}

TEST(EmbeddedAssets, EveryFileUnderItsKey) {
  Table table(files());
  auto assets = table.assets();
  for (const auto& [key, bytes] : files()) EXPECT_EQ(assets.get(key), bytes) << key;
  // Near-misses must all be absent: a missing slash, a trailing slash, different case, a prefix of
  // a key, and a key with a trailing NUL byte, which the sv literal keeps.
  for (std::string_view missing : {""sv, "/"sv, "index.html"sv, "/index.htm"sv, "/index.html/"sv,
                                   "/INDEX.HTML"sv, "/a/b"sv, "/a/b/c.js\0"sv}) {
    EXPECT_EQ(assets.get(missing), std::nullopt) << missing;
  }
}

TEST(EmbeddedAssets, ForEachVisitsStoredEntriesInPlaceInEntryOrder) {
  Table table(files());
  std::vector<std::string_view> keys;
  std::vector<const uint8_t*> data;
  table.assets().for_each([&](std::string_view key, std::span<const uint8_t> stored) {
    keys.push_back(key);
    data.push_back(stored.data());
  });
  ASSERT_EQ(keys, std::vector<std::string_view>(table.keys.begin(), table.keys.end()));
  // Matching addresses prove that for_each hands out the stored bytes in place, not decompressed
  // copies.
  for (size_t i = 0; i < data.size(); ++i) EXPECT_EQ(data[i], table.stored[i].data());
}

TEST(EmbeddedAssets, BrokenStreamsGiveNothing) {
  // Each key gets a fresh table so its cuts start from intact data. Within one key the cuts build
  // on each other: one byte off, then half of what remains, then nothing.
  for (std::string key : {"/index.html", "/random.bin", "/long.txt"}) {
    Table table(files());
    auto& stored = table.stored_for(key);
    stored.pop_back();
    table.reseat();
    EXPECT_EQ(table.assets().get(key), std::nullopt) << key << " cut by one byte";
    stored.resize(stored.size() / 2);
    table.reseat();
    EXPECT_EQ(table.assets().get(key), std::nullopt) << key << " cut in half";
    stored.clear();
    table.reseat();
    EXPECT_EQ(table.assets().get(key), std::nullopt) << key << " empty";
  }
  Table table(files());
  auto& stored = table.stored_for("/long.txt");
  // Filling the stream with 0xff breaks only that entry; "/one" in the same table still decodes.
  std::fill(stored.begin(), stored.end(), uint8_t{0xff});
  table.reseat();
  EXPECT_EQ(table.assets().get("/long.txt"), std::nullopt);
  EXPECT_EQ(table.assets().get("/one"), std::vector<uint8_t>{0x2a});
}

TEST(EmbeddedAssets, CspHashesAreGlobalThenThePagesOwn) {
  Table table(files());
  EXPECT_TRUE(table.assets().csp_hashes("/index.html").empty());

  const std::string_view global[] = {"'sha256-global'"};
  const std::string_view index_hashes[] = {"'sha256-one'", "'sha256-two'"};
  const std::string_view pages[] = {"/index.html"};
  // Page hashes use a separate perfect-hash map over the page keys, built the same way as the
  // asset table's.
  auto map = platform::build_perfect_hash(pages).value();
  const std::pair<std::string_view, std::span<const std::string_view>> page_entries[] = {
      {"/index.html", index_hashes}};
  auto assets = table.assets(global, {map.displacements, page_entries, map.hash_key});
  EXPECT_EQ(assets.csp_hashes("/index.html"),
            (std::vector<std::string_view>{"'sha256-global'", "'sha256-one'", "'sha256-two'"}));
  // A path absent from the page map still gets the global hashes.
  EXPECT_EQ(assets.csp_hashes("/one"), std::vector<std::string_view>{"'sha256-global'"});
}

}  // namespace
