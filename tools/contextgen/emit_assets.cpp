// The embedded assets and the default window icon, as constant data.
#include <cstdio>
#include <stdexcept>
#include <string_view>
#include <vector>

#include "asset_files.h"
#include "code.h"
#include "input.h"
#include "platform/brotli.h"
#include "platform/perfect_hash.h"

namespace contextgen {
namespace {

// Window icons must be exactly 32 by 32 pixels; read_png_rgba rejects any other size.
constexpr uint32_t kIconSize = 32;

std::string hex64(uint64_t value) {
  char buf[24];
  // Always 16 hex digits with a ull suffix; 255 gives "0x00000000000000ffull".
  std::snprintf(buf, sizeof buf, "0x%016llxull", static_cast<unsigned long long>(value));
  return buf;
}

struct MapEntry {
  std::string key;
  std::string value;  // C++ expression of the value
};

// Definitions of a perfect-hash map's arrays (named after `prefix`), and the expression of the
// map of type `map_type` over them.
std::pair<std::string, std::string> emit_map(std::string_view prefix, std::string_view map_type,
                                             std::string_view value_type,
                                             const std::vector<MapEntry>& entries) {
  std::vector<std::string_view> keys;
  for (const auto& e : entries) keys.push_back(e.key);
  auto map = platform::build_perfect_hash(keys);
  if (!map) throw std::runtime_error("no perfect hash for the " + std::string(prefix) + " keys");
  std::string defs;
  std::string disps = "{}";
  std::string slots = "{}";
  // With no entries, no arrays are written and the map gets empty braces for both spans, but it
  // still receives the hash key.
  if (!entries.empty()) {
    disps = "k" + std::string(prefix) + "Displacements";
    slots = "k" + std::string(prefix) + "Entries";
    defs += "static constexpr Displacement " + disps + "[] = {";
    for (const auto& [d1, d2] : map->displacements) {
      defs += "\n    {" + std::to_string(d1) + "u, " + std::to_string(d2) + "u},";
    }
    defs += "\n};\nstatic constexpr std::pair<std::string_view, " + std::string(value_type) + "> " +
            slots + "[] = {";
    // Slots are written in map->order, the placement that build_perfect_hash chose, and each index
    // refers back into entries.
    for (size_t i : map->order)
      defs += "\n    {" + cpp_string(entries[i].key) + ", " + entries[i].value + "},";
    defs += "\n};\n";
  }
  return {defs,
          std::string(map_type) + "{" + disps + ", " + slots + ", " + hex64(map->hash_key) + "}"};
}

}  // namespace

std::string emit_assets(const Input& in) {
  std::string code;
  std::vector<MapEntry> entries;
  // The files arrive sorted by key, so kAsset0, kAsset1 and so on follow key order; each file is
  // stored brotli-compressed.
  for (const auto& file : read_asset_files(in.frontend_dir)) {
    auto stored = platform::brotli_compress(file.bytes);
    if (!stored) throw std::runtime_error(file.key + ": " + stored.error());
    std::string name = "kAsset" + std::to_string(entries.size());
    code += "// " + file.key + "\nstatic constexpr uint8_t " + name + "[] = " + cpp_bytes(*stored) +
            ";\n";
    entries.push_back({file.key, name});
  }
  auto [asset_defs, assets] =
      emit_map("Asset", "EmbeddedAssets::AssetMap", "std::span<const uint8_t>", entries);
  // The page CSP map is always built from an empty list.
  auto [csp_defs, page_csp] =
      emit_map("PageCsp", "EmbeddedAssets::CspMap", "std::span<const std::string_view>", {});
  code += asset_defs + csp_defs;
  code +=
      "std::unique_ptr<Assets> make_assets() {\n  return std::make_unique<EmbeddedAssets>(\n     "
      " " +
      assets + ",\n      std::span<const std::string_view>{},\n      " + page_csp + ");\n}\n";
  return code;
}

std::string emit_window_icon(const Input& in) {
  // An empty icon path makes the generated function return no image.
  if (in.window_icon.empty()) {
    return "std::optional<Image> make_window_icon() { return std::nullopt; }\n";
  }
  auto rgba = read_png_rgba(in.window_icon, kIconSize, kIconSize);
  // The declared length is 32·32·4 = 4096.
  return "static constexpr uint8_t kWindowIcon[" + std::to_string(rgba.size()) +
         "] = " + cpp_bytes(rgba) +
         ";\nstd::optional<Image> make_window_icon() {\n  return Image{kWindowIcon, " +
         std::to_string(kIconSize) + ", " + std::to_string(kIconSize) + "};\n}\n";
}

}  // namespace contextgen
