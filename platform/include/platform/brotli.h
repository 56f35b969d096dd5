#pragma once
// Brotli streams: compressed when the assets are generated, decompressed when one is served.

#include <cstdint>
#include <expected>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace platform {

// `data` as one Brotli stream at the highest quality.
std::expected<std::vector<uint8_t>, std::string> brotli_compress(std::span<const uint8_t> data);

// The bytes of the complete Brotli stream `stored`; none when it is corrupt or cut short.
std::optional<std::vector<uint8_t>> brotli_decompress(std::span<const uint8_t> stored);

}  // namespace platform
