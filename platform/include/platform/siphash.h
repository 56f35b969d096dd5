#pragma once
// SipHash with 128-bit output.

#include <cstdint>
#include <span>
#include <utility>

namespace platform {

// SipHash-1-3 of `data` under the key (k0, k1); first = h1, second = h2.
std::pair<uint64_t, uint64_t> siphash13_128(uint64_t k0, uint64_t k1,
                                            std::span<const uint8_t> data);
// SipHash-2-4, the reference variant.
std::pair<uint64_t, uint64_t> siphash24_128(uint64_t k0, uint64_t k1,
                                            std::span<const uint8_t> data);

}  // namespace platform
