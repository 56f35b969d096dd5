/*
 * Percent-encodes and decodes bytes against nested sets, held in a 256-entry table that is built
 * at compile time with one bit per EncodeSet. make_sets puts every control and non-ASCII byte in
 * all sets. Each later set then copies a completed set and adds its own characters, so each set
 * contains the set it was built from. in_encode_set tests one bit. append_encoded uses that test
 * per byte or per run, and percent_decode reverses the escaping.
 */
#include "percent_encode.h"

#include <array>
#include <cstdint>

#include "url_text.h"

namespace platform::url_detail {
namespace {

// Bit N of kSets[byte] tells whether the byte is in the Nth EncodeSet.
constexpr std::array<uint8_t, 256> make_sets() {
  std::array<uint8_t, 256> sets{};
  const auto add = [&sets](EncodeSet set, std::string_view bytes) {
    for (char c : bytes) sets[static_cast<unsigned char>(c)] |= 1U << static_cast<unsigned>(set);
  };
  const auto add_all_from = [&sets](EncodeSet set, EncodeSet from) {
    for (auto& entry : sets) {
      if (entry & (1U << static_cast<unsigned>(from))) entry |= 1U << static_cast<unsigned>(set);
    }
  };
  for (unsigned c = 0; c < 256; ++c) {
    // 0xFF sets all eight bits, one per EncodeSet value, so these bytes are in every set; a
    // uint8_t entry has room for no more than eight sets.
    if (c < 0x20 || c > 0x7E) sets[c] = 0xFF;
  }
  // Order matters: add_all_from copies the source bits as they stand, so a source set must be
  // complete before anything copies it.
  add_all_from(EncodeSet::kFragment, EncodeSet::kC0Control);
  add(EncodeSet::kFragment, " \"<>`");
  add_all_from(EncodeSet::kQuery, EncodeSet::kC0Control);
  add(EncodeSet::kQuery, " \"#<>");
  add_all_from(EncodeSet::kSpecialQuery, EncodeSet::kQuery);
  add(EncodeSet::kSpecialQuery, "'");
  add_all_from(EncodeSet::kPath, EncodeSet::kQuery);
  add(EncodeSet::kPath, "?^`{}");
  add_all_from(EncodeSet::kUserinfo, EncodeSet::kPath);
  add(EncodeSet::kUserinfo, "/:;=@[\\]|");
  add_all_from(EncodeSet::kComponent, EncodeSet::kUserinfo);
  add(EncodeSet::kComponent, "$%&+,");
  add_all_from(EncodeSet::kFormUrlencoded, EncodeSet::kComponent);
  add(EncodeSet::kFormUrlencoded, "!'()~");
  return sets;
}

constexpr std::array<uint8_t, 256> kSets = make_sets();
constexpr std::string_view kHexDigits = "0123456789ABCDEF";

}  // namespace

bool in_encode_set(unsigned char byte, EncodeSet set) {
  return (kSets[byte] >> static_cast<unsigned>(set)) & 1U;
}

void append_encoded(std::string& out, char byte, EncodeSet set) {
  const auto b = static_cast<unsigned char>(byte);
  if (!in_encode_set(b, set)) {
    out.push_back(byte);
    return;
  }
  // Example: byte 0xE9 gives '%', kHexDigits[14] = 'E' and kHexDigits[9] = '9', that is "%E9"; hex
  // digits are always uppercase.
  const char encoded[3] = {'%', kHexDigits[b >> 4], kHexDigits[b & 0xF]};
  out.append(encoded, 3);
}

void append_encoded(std::string& out, std::string_view bytes, EncodeSet set) {
  // plain_start marks the first byte not yet copied, so bytes outside the set are appended as
  // whole runs between the encoded ones.
  size_t plain_start = 0;
  for (size_t i = 0; i < bytes.size(); ++i) {
    if (!in_encode_set(static_cast<unsigned char>(bytes[i]), set)) continue;
    out.append(bytes.substr(plain_start, i - plain_start));
    append_encoded(out, bytes[i], set);
    plain_start = i + 1;
  }
  out.append(bytes.substr(plain_start));
}

std::string percent_decode(std::string_view in) {
  std::string out;
  out.reserve(in.size());
  for (size_t i = 0; i < in.size(); ++i) {
    // A '%' without two hex digits after it is kept literally, as in "%4" or "%zz".
    if (in[i] == '%' && i + 2 < in.size() && is_ascii_hex_digit(in[i + 1]) &&
        is_ascii_hex_digit(in[i + 2])) {
      // Example: "%41" gives 4*16 + 1 = 65 as one byte, and i skips the two digits.
      out.push_back(static_cast<char>(hex_value(in[i + 1]) * 16 + hex_value(in[i + 2])));
      i += 2;
    } else {
      out.push_back(in[i]);
    }
  }
  return out;
}

}  // namespace platform::url_detail
