/*
 * Computes 128-bit SipHash with C rounds per 8-byte word and D finalization rounds, offered in the
 * 1-3 and 2-4 flavors.
 */
#include "platform/siphash.h"

#include <bit>

namespace platform {
namespace {

struct State {
  uint64_t v0, v1, v2, v3;

  // One SipRound: add, rotate and xor steps that mix the four state words.
  void round() {
    v0 += v1;
    v1 = std::rotl(v1, 13);
    v1 ^= v0;
    v0 = std::rotl(v0, 32);
    v2 += v3;
    v3 = std::rotl(v3, 16);
    v3 ^= v2;
    v0 += v3;
    v3 = std::rotl(v3, 21);
    v3 ^= v0;
    v2 += v1;
    v1 = std::rotl(v1, 17);
    v1 ^= v2;
    v2 = std::rotl(v2, 32);
  }

  template <int Rounds>
  void rounds() {
    for (int i = 0; i < Rounds; ++i) round();
  }

  uint64_t fold() const { return v0 ^ v1 ^ v2 ^ v3; }
};

uint64_t load_le(const uint8_t* p, size_t n) {
  uint64_t word = 0;
  // Reads n bytes little-endian into the low end of a word, and the upper bytes stay zero.
  for (size_t i = 0; i < n; ++i) word |= uint64_t{p[i]} << (8 * i);
  return word;
}

template <int C, int D>
std::pair<uint64_t, uint64_t> siphash_128(uint64_t k0, uint64_t k1, std::span<const uint8_t> data) {
  // The extra 0xee on v1 selects the 128-bit output mode.
  State s{k0 ^ 0x736f6d6570736575, k1 ^ 0x646f72616e646f6d ^ 0xee, k0 ^ 0x6c7967656e657261,
          k1 ^ 0x7465646279746573};
  auto compress = [&s](uint64_t m) {
    s.v3 ^= m;
    s.rounds<C>();
    s.v0 ^= m;
  };
  size_t full = data.size() & ~size_t{7};
  for (size_t i = 0; i < full; i += 8) compress(load_le(data.data() + i, 8));
  // The last 0 to 7 bytes are zero-padded, and the length's low byte goes in the top byte. For
  // example, 11 bytes give one full word, then 3 bytes plus 11 << 56.
  compress(load_le(data.data() + full, data.size() - full) | (uint64_t{data.size()} << 56));
  s.v2 ^= 0xee;
  s.rounds<D>();
  uint64_t h1 = s.fold();
  // The second half of the output comes from more rounds after 0xdd is xored into v1.
  s.v1 ^= 0xdd;
  s.rounds<D>();
  return {h1, s.fold()};
}

}  // namespace

std::pair<uint64_t, uint64_t> siphash13_128(uint64_t k0, uint64_t k1,
                                            std::span<const uint8_t> data) {
  return siphash_128<1, 3>(k0, k1, data);
}

std::pair<uint64_t, uint64_t> siphash24_128(uint64_t k0, uint64_t k1,
                                            std::span<const uint8_t> data) {
  return siphash_128<2, 4>(k0, k1, data);
}

}  // namespace platform
