/*
 * Prepares parser input by trimming C0 controls and spaces, removing tabs and newlines, and
 * replacing ill-formed UTF-8 with U+FFFD. A single pass finds out whether any of that is needed.
 * When nothing is, the input view is returned as it is; otherwise a cleaned copy is built in
 * caller-owned storage. `next_sequence` is the UTF-8 decoder shared by the validity check and the
 * repair.
 */
#include "url_text.h"

#include <algorithm>
#include <cstddef>

namespace platform::url_detail {
namespace {

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";

struct Sequence {
  size_t length;  // bytes taken: the whole sequence, or the maximal ill-formed subpart
  bool well_formed;
};

// Reads one sequence at the start of non-empty `s`. The narrowed second-byte ranges reject
// overlong forms after E0 and F0, surrogates after ED, and code points above U+10FFFF after F4.
Sequence next_sequence(std::string_view s) {
  const auto lead = static_cast<unsigned char>(s[0]);
  if (lead < 0x80) return {1, true};
  size_t length = 0;
  unsigned char low = 0x80;
  unsigned char high = 0xBF;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    if (lead == 0xE0) low = 0xA0;
    if (lead == 0xED) high = 0x9F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;
  } else {
    // Bytes 0x80 to 0xC1 and 0xF5 upward never start a sequence, so one byte is taken as
    // ill-formed.
    return {1, false};
  }
  for (size_t i = 1; i < length; ++i) {
    // A truncated or broken sequence consumes only the bytes already checked, so the byte that
    // broke it is decoded again as the start of the next sequence.
    if (i >= s.size()) return {i, false};
    const auto byte = static_cast<unsigned char>(s[i]);
    if (byte < (i == 1 ? low : 0x80) || byte > (i == 1 ? high : 0xBF)) return {i, false};
  }
  return {length, true};
}

}  // namespace

bool is_ascii(std::string_view s) {
  return std::all_of(s.begin(), s.end(),
                     [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

bool is_valid_utf8(std::string_view in) {
  for (size_t i = 0; i < in.size();) {
    const Sequence seq = next_sequence(in.substr(i));
    if (!seq.well_formed) return false;
    i += seq.length;
  }
  return true;
}

void append_utf8_repaired(std::string& out, std::string_view in) {
  for (size_t i = 0; i < in.size();) {
    const Sequence seq = next_sequence(in.substr(i));
    out.append(seq.well_formed ? in.substr(i, seq.length) : kReplacement);
    i += seq.length;
  }
}

std::string_view prepare_input(std::string_view input, bool trim, std::string& storage) {
  if (trim) {
    while (!input.empty() && static_cast<unsigned char>(input.front()) <= 0x20) {
      input.remove_prefix(1);
    }
    while (!input.empty() && static_cast<unsigned char>(input.back()) <= 0x20) {
      input.remove_suffix(1);
    }
  }
  // Branch-free so that the compiler can vectorise this scan of every input.
  unsigned tabs_or_newlines = 0;
  unsigned high_bits = 0;
  for (char c : input) {
    tabs_or_newlines |= static_cast<unsigned>(c == '\t') | static_cast<unsigned>(c == '\n') |
                        static_cast<unsigned>(c == '\r');
    high_bits |= static_cast<unsigned char>(c) & 0x80U;
  }
  const bool has_tab_or_newline = tabs_or_newlines != 0;
  const bool has_non_ascii = high_bits != 0;
  const bool valid_text = !has_non_ascii || is_valid_utf8(input);
  // In the common case of clean input, the original view comes back and nothing is copied.
  if (!has_tab_or_newline && valid_text) return input;
  storage.clear();
  if (has_tab_or_newline) {
    for (char c : input) {
      if (c != '\t' && c != '\n' && c != '\r') storage.push_back(c);
    }
  } else {
    storage.assign(input);
  }
  // Repair runs on the copy after tab and newline removal, so `storage` holds the fully prepared
  // text.
  if (!valid_text) {
    std::string repaired;
    append_utf8_repaired(repaired, storage);
    storage = std::move(repaired);
  }
  return storage;
}

}  // namespace platform::url_detail
