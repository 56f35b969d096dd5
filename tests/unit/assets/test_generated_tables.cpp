// Tables that the generator's emitter wrote: the staged offline page and a fixture folder.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <string>

#include "platform/assets.h"
#include "platform/brotli.h"

// Defined outside this file by the generated tables. Each returns the assets of one staged folder.
std::unique_ptr<platform::Assets> offline_assets();
std::unique_ptr<platform::Assets> fixture_assets();

namespace {

// Reads the whole file as bytes. A file that cannot be opened yields an empty vector.
std::vector<uint8_t> read_file(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Collects the compressed bytes exactly as for_each hands them, keyed and sorted by path.
std::map<std::string, std::vector<uint8_t>> stored_entries(const platform::Assets& assets) {
  std::map<std::string, std::vector<uint8_t>> entries;
  assets.for_each([&](std::string_view key, std::span<const uint8_t> stored) {
    entries[std::string(key)] = {stored.begin(), stored.end()};
  });
  return entries;
}

TEST(GeneratedAssets, OfflinePage) {
  auto assets = offline_assets();
  auto page = assets->get("/bootstrap.html");
  ASSERT_TRUE(page);
  std::string text(page->begin(), page->end());
  EXPECT_TRUE(text.starts_with("<!doctype html>"));
  // The embedded page must equal the source file byte for byte.
  EXPECT_EQ(*page, read_file(KV_TEST_OFFLINE_PAGE));
  // The page must also contain the remote URL constant that the build passes in.
  EXPECT_NE(text.find("const REMOTE = \"" KV_TEST_REMOTE_URL "\";"), std::string::npos);
  for (std::string_view missing : {"bootstrap.html", "/index.html", "/", ""}) {
    EXPECT_EQ(assets->get(missing), std::nullopt) << missing;
  }
  EXPECT_TRUE(assets->csp_hashes("/bootstrap.html").empty());

  auto entries = stored_entries(*assets);
  ASSERT_EQ(entries.size(), 1u);
  // The single stored entry must decompress to exactly what get returns.
  EXPECT_EQ(platform::brotli_decompress(entries.at("/bootstrap.html")), page);
}

TEST(GeneratedAssets, EveryFileOfAFolderUnderItsKey) {
  const std::string keys[] = {"/index.html", "/css/site.css", "/scripts/lib/app.js",
                              "/data/empty.txt", "/data/bytes.bin"};
  auto assets = fixture_assets();
  for (const auto& key : keys) {
    // Keys start with "/", so appending one to the folder path gives the source file's path.
    EXPECT_EQ(assets->get(key), read_file(KV_TEST_FRONTEND + key)) << key;
  }
  auto entries = stored_entries(*assets);
  EXPECT_EQ(entries.size(), std::size(keys));
  for (const auto& key : keys) EXPECT_TRUE(entries.contains(key)) << key;
  // None of these is a key: a directory, a directory with a trailing slash, a key without its
  // leading slash, and a name without its extension.
  for (std::string_view missing : {"/css", "/css/", "css/site.css", "/data/bytes"}) {
    EXPECT_EQ(assets->get(missing), std::nullopt) << missing;
  }
}

}  // namespace
