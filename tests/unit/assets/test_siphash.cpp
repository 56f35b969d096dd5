/*
 * Checks the keyed 128-bit SipHash functions against fixed result tables. SipHash-2-4 and
 * SipHash-1-3 are each run over messages of consecutive bytes 00, 01, ... under the key 00..0f,
 * and each result pair is compared with the expected halves. A last case hashes a short path under
 * another key.
 */
#include "platform/siphash.h"

#include <gtest/gtest.h>

#include <numeric>
#include <vector>

namespace {

constexpr uint64_t kK0 = 0x0706050403020100;  // key bytes 00..0f, little-endian
constexpr uint64_t kK1 = 0x0f0e0d0c0b0a0908;

struct Vector {
  size_t length;  // message bytes 00, 01, ... length - 1
  uint64_t h1, h2;
};

// Builds a test message that counts up from 0: for length 3 it yields {0, 1, 2}.
std::vector<uint8_t> message(size_t length) {
  std::vector<uint8_t> bytes(length);
  std::iota(bytes.begin(), bytes.end(), uint8_t{0});
  return bytes;
}

TEST(SipHash, TwoFourMatchesTheReferenceVectors) {
  // The reference 128-bit table, read as two little-endian halves.
  const Vector vectors[] = {
      {0, 0xe6a825ba047f81a3, 0x930255c71472f66d},
      {1, 0x44af996bd8c187da, 0x45fc229b11597634},
      {2, 0xc75da4a48d227781, 0xe4ff0af6de8ba3fc},
      {15, 0x11a8b03399e99354, 0xd9c3cf970fec087e},
  };
  for (const auto& v : vectors) {
    EXPECT_EQ(platform::siphash24_128(kK0, kK1, message(v.length)), std::pair(v.h1, v.h2))
        << v.length << " bytes";
  }
}

TEST(SipHash, OneThree) {
  // Lengths around the 8-byte block edge and several blocks.
  const Vector vectors[] = {
      {0, 0xbea58827b2bc7ee7, 0x013030dd6adb62fd},  {1, 0xa8edd36004376ffc, 0x63f02f2bcc73055e},
      {7, 0xc3e0aaf223b98410, 0x77ab4808c82e2fa6},  {8, 0xb4dae3d5e1fe12aa, 0x99c7f935ab164f72},
      {15, 0x6c52bdb205557ec1, 0x09017e1eeccd2129}, {63, 0x6f42fe4ee300584c, 0xad6052a70a6b9f07},
  };
  for (const auto& v : vectors) {
    EXPECT_EQ(platform::siphash13_128(kK0, kK1, message(v.length)), std::pair(v.h1, v.h2))
        << v.length << " bytes";
  }
  // The string's characters are passed as a byte span of exactly key.size() bytes, with no
  // terminating zero.
  std::string_view key = "/bootstrap.html";
  EXPECT_EQ(platform::siphash13_128(0, 0xb33780d1db3dcb27,
                                    {reinterpret_cast<const uint8_t*>(key.data()), key.size()}),
            (std::pair<uint64_t, uint64_t>(0x36b0126e9d0748b1, 0x95ddcf809f16cd72)));
}

}  // namespace
