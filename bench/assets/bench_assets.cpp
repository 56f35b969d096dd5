// Serving an embedded asset: perfect-hash lookup and Brotli decompression of the offline page.
#include <benchmark/benchmark.h>

#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/brotli.h"
#include "platform/embedded_assets.h"

namespace {

// The offline page stored as the generator stores it.
struct OfflineTable {
  // The only key in the table; BM_GetMissingKey looks up a different path against it.
  std::string key = "/bootstrap.html";
  std::vector<uint8_t> stored;
  platform::PerfectHash map;
  std::pair<std::string_view, std::span<const uint8_t>> entry;

  // Compressing the page and building a one-key perfect hash means get() must hash, find the entry
  // and decompress it. Each value() throws if its step failed, so construction fails rather than
  // timing an empty table.
  OfflineTable() {
    std::ifstream in(KV_BENCH_OFFLINE_PAGE, std::ios::binary);
    std::vector<uint8_t> page{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (page.empty()) throw std::runtime_error("cannot read " KV_BENCH_OFFLINE_PAGE);
    stored = platform::brotli_compress(page).value();
    std::string_view keys[] = {key};
    map = platform::build_perfect_hash(keys).value();
    // entry holds views of key and stored, so the table must outlive the EmbeddedAssets built from
    // it. A copied or moved table would keep views into the old object's members.
    entry = {key, stored};
  }

  platform::EmbeddedAssets assets() const {
    return platform::EmbeddedAssets({map.displacements, {&entry, 1}, map.hash_key}, {}, {});
  }
};

void BM_GetOfflinePage(benchmark::State& state) {
  OfflineTable table;
  auto assets = table.assets();
  for (auto _ : state) benchmark::DoNotOptimize(assets.get("/bootstrap.html"));
  // Bytes are counted as the compressed size per call, so the reported rate is measured on Brotli
  // input.
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * table.stored.size()));
}
BENCHMARK(BM_GetOfflinePage);

void BM_GetMissingKey(benchmark::State& state) {
  OfflineTable table;
  auto assets = table.assets();
  for (auto _ : state) benchmark::DoNotOptimize(assets.get("/index.html"));
}
BENCHMARK(BM_GetMissingKey);

}  // namespace

BENCHMARK_MAIN();
