/*
 * Builds ICU sets for regexp class escapes, for "." and for "\p{...}" property escapes, and writes
 * any such set out as PCRE2 pattern text. property_set resolves a name as a General_Category
 * value, then as a binary property, then, if allowed, as a property of strings, and accepts a name
 * only when it is spelled exactly as one of ICU's aliases. close_over_case adds the case variants
 * of a set's code points and leaves its strings alone. set_to_pcre2 turns a finished set into an
 * alternation of its strings, longest first, followed by one bracketed class of its code points
 * with surrogates left out.
 */
#include "urlpattern_class_set.h"

#include <unicode/uchar.h>
#include <unicode/usetiter.h>

#include <algorithm>
#include <array>
#include <vector>

namespace platform::urlpattern {
namespace {

// Each pair is an inclusive range, so a pair with equal ends adds a single code point.
icu::UnicodeSet ranges(std::initializer_list<std::pair<char32_t, char32_t>> list) {
  icu::UnicodeSet set;
  for (const auto& [first, last] : list)
    set.add(static_cast<UChar32>(first), static_cast<UChar32>(last));
  return set;
}

// ICU matches property names loosely; ECMAScript takes only the exact aliases.
constexpr int kNameChoices = 8;

// Tries each name choice from the short name up to kNameChoices; a choice the property lacks gives
// null and is skipped. The comparison is byte for byte, so a spelling that ICU's loose lookup
// would accept is refused here.
bool exact_property_name(UProperty property, std::string_view name) {
  for (int choice = U_SHORT_PROPERTY_NAME; choice < kNameChoices; ++choice) {
    const char* alias = u_getPropertyName(property, static_cast<UPropertyNameChoice>(choice));
    if (alias != nullptr && name == alias) return true;
  }
  return false;
}

// The value of `property` that `name` spells exactly as one of its aliases.
std::optional<int32_t> exact_value(UProperty property, std::string_view name) {
  const std::string text(name);
  // This lookup is loose; the loop below keeps the value only if `name` equals one of its aliases
  // exactly.
  const int32_t value = u_getPropertyValueEnum(property, text.c_str());
  // ICU knows no value of this spelling, even loosely.
  if (value == UCHAR_INVALID_CODE) return std::nullopt;
  for (int choice = U_SHORT_PROPERTY_NAME; choice < kNameChoices; ++choice) {
    const char* alias =
        u_getPropertyValueName(property, value, static_cast<UPropertyNameChoice>(choice));
    if (alias != nullptr && name == alias) return value;
  }
  return std::nullopt;
}

// A failed ICU call gives an empty set rather than an error, so the escape then matches nothing.
icu::UnicodeSet int_property_set(UProperty property, int32_t value) {
  icu::UnicodeSet set;
  UErrorCode status = U_ZERO_ERROR;
  set.applyIntPropertyValue(property, value, status);
  return U_SUCCESS(status) ? set : icu::UnicodeSet();
}

// The binary properties that ECMAScript names, beside Any, ASCII and Assigned.
constexpr std::array<std::string_view, 50> kBinaryProperties = {
    "ASCII_Hex_Digit",
    "Alphabetic",
    "Bidi_Control",
    "Bidi_Mirrored",
    "Case_Ignorable",
    "Cased",
    "Changes_When_Casefolded",
    "Changes_When_Casemapped",
    "Changes_When_Lowercased",
    "Changes_When_NFKC_Casefolded",
    "Changes_When_Titlecased",
    "Changes_When_Uppercased",
    "Dash",
    "Default_Ignorable_Code_Point",
    "Deprecated",
    "Diacritic",
    "Emoji",
    "Emoji_Component",
    "Emoji_Modifier",
    "Emoji_Modifier_Base",
    "Emoji_Presentation",
    "Extended_Pictographic",
    "Extender",
    "Grapheme_Base",
    "Grapheme_Extend",
    "Hex_Digit",
    "IDS_Binary_Operator",
    "IDS_Trinary_Operator",
    "ID_Continue",
    "ID_Start",
    "Ideographic",
    "Join_Control",
    "Logical_Order_Exception",
    "Lowercase",
    "Math",
    "Noncharacter_Code_Point",
    "Pattern_Syntax",
    "Pattern_White_Space",
    "Quotation_Mark",
    "Radical",
    "Regional_Indicator",
    "Sentence_Terminal",
    "Soft_Dotted",
    "Terminal_Punctuation",
    "Unified_Ideograph",
    "Uppercase",
    "Variation_Selector",
    "White_Space",
    "XID_Continue",
    "XID_Start",
};

constexpr std::array<std::string_view, 7> kStringProperties = {
    "Basic_Emoji",
    "Emoji_Keycap_Sequence",
    "RGI_Emoji_Modifier_Sequence",
    "RGI_Emoji_Flag_Sequence",
    "RGI_Emoji_Tag_Sequence",
    "RGI_Emoji_ZWJ_Sequence",
    "RGI_Emoji",
};

std::optional<icu::UnicodeSet> binary_property_set(std::string_view name) {
  // Any, ASCII and Assigned are built here directly. Assigned is the complement of the unassigned
  // (Cn) general category.
  if (name == "Any") return ranges({{0, 0x10FFFF}});
  if (name == "ASCII") return ranges({{0, 0x7F}});
  if (name == "Assigned") {
    return int_property_set(UCHAR_GENERAL_CATEGORY_MASK, U_GC_CN_MASK).complement();
  }
  const std::string text(name);
  const UProperty property = u_getPropertyEnum(text.c_str());
  // An unknown name, or a property at or past UCHAR_BINARY_LIMIT, which is not binary, is refused.
  if (property == UCHAR_INVALID_CODE || property >= UCHAR_BINARY_LIMIT) return std::nullopt;
  const char* long_name = u_getPropertyName(property, U_LONG_PROPERTY_NAME);
  // ICU knows more binary properties than ECMAScript; the long name must be in kBinaryProperties.
  if (long_name == nullptr ||
      std::ranges::find(kBinaryProperties, long_name) == kBinaryProperties.end()) {
    return std::nullopt;
  }
  // Only after the property is known to be allowed is the spelling checked, against every alias of
  // that property.
  if (!exact_property_name(property, name)) return std::nullopt;
  return int_property_set(property, 1);
}

std::optional<icu::UnicodeSet> string_property_set(std::string_view name) {
  // Only the listed names pass, so the name spliced into the ICU pattern below is always one of
  // them.
  if (std::ranges::find(kStringProperties, name) == kStringProperties.end()) return std::nullopt;
  UErrorCode status = U_ZERO_ERROR;
  icu::UnicodeSet set(icu::UnicodeString::fromUTF8("[\\p{" + std::string(name) + "}]"), status);
  if (U_FAILURE(status)) return std::nullopt;
  return set;
}

// Writes "\x{...}" in lower-case hex without leading zeros, reading six nibbles from bit 20 down,
// which covers every code point up to 0x10FFFF. For 0x2028 the nibbles at bits 20 and 16 are zero
// and skipped, then 2, 0, 2, 8 give "\x{2028}".
void append_hex(std::string& out, char32_t c) {
  constexpr char kHex[] = "0123456789abcdef";
  out += "\\x{";
  bool started = false;
  for (int shift = 20; shift >= 0; shift -= 4) {
    const unsigned digit = (c >> shift) & 0xF;
    // The shift == 0 case writes the last digit even when all are zero, so 0 gives "\x{0}".
    if (digit != 0 || started || shift == 0) {
      out += kHex[digit];
      started = true;
    }
  }
  out += '}';
}

}  // namespace

icu::UnicodeSet class_escape_set(char escape) {
  icu::UnicodeSet set;
  // Setting bit 0x20 lower-cases an ASCII letter, so 'D' and 'd' both reach case 'd'.
  switch (escape | 0x20) {
    case 'd':
      set = ranges({{'0', '9'}});
      break;
    case 's':
      set = ranges({{'\t', '\r'},
                    {' ', ' '},
                    {0xA0, 0xA0},
                    {0x1680, 0x1680},
                    {0x2000, 0x200A},
                    {0x2028, 0x2029},
                    {0x202F, 0x202F},
                    {0x205F, 0x205F},
                    {0x3000, 0x3000},
                    {0xFEFF, 0xFEFF}});
      break;
    default:
      // Reached for 'w' and for any other letter passed in.
      set = ranges({{'0', '9'}, {'A', 'Z'}, {'_', '_'}, {'a', 'z'}});
      break;
  }
  return set;
}

icu::UnicodeSet dot_set() {
  // Every code point except \n, \r and U+2028–U+2029.
  return ranges({{'\n', '\n'}, {'\r', '\r'}, {0x2028, 0x2029}}).complement();
}

std::optional<PropertySet> property_set(std::string_view name, bool strings_allowed) {
  const size_t equals = name.find('=');
  // With "=", only the General_Category/gc and Script/sc/Script_Extensions/scx keys are known; any
  // other key, or a value not spelled exactly, gives nothing.
  if (equals != std::string_view::npos) {
    const std::string_view key = name.substr(0, equals);
    const std::string_view value = name.substr(equals + 1);
    if (key == "General_Category" || key == "gc") {
      if (auto v = exact_value(UCHAR_GENERAL_CATEGORY_MASK, value))
        return PropertySet{int_property_set(UCHAR_GENERAL_CATEGORY_MASK, *v), false};
    } else if (key == "Script" || key == "sc" || key == "Script_Extensions" || key == "scx") {
      const UProperty property =
          key == "Script" || key == "sc" ? UCHAR_SCRIPT : UCHAR_SCRIPT_EXTENSIONS;
      // Both script keys look up their value under UCHAR_SCRIPT; the number found is then applied
      // to whichever property the key chose.
      if (auto v = exact_value(UCHAR_SCRIPT, value))
        return PropertySet{int_property_set(property, *v), false};
    }
    return std::nullopt;
  }
  // A bare name is tried as a General_Category value first (such as "Lu" or "Letter"), then as a
  // binary property.
  if (auto v = exact_value(UCHAR_GENERAL_CATEGORY_MASK, name))
    return PropertySet{int_property_set(UCHAR_GENERAL_CATEGORY_MASK, *v), false};
  if (auto set = binary_property_set(name)) return PropertySet{std::move(*set), false};
  // A property of strings is tried last and only when allowed; a disallowed one gives nothing,
  // just as an unknown name does.
  if (!strings_allowed) return std::nullopt;
  if (auto set = string_property_set(name)) return PropertySet{std::move(*set), true};
  return std::nullopt;
}

// Strings are removed before closeOver so that only code points are closed, and again after it,
// since case-insensitive closure can add multi-character strings. The original set keeps its own
// strings and gains only the new code points.
void close_over_case(icu::UnicodeSet& set) {
  icu::UnicodeSet code_points(set);
  code_points.removeAllStrings();
  code_points.closeOver(USET_CASE_INSENSITIVE);
  code_points.removeAllStrings();
  set.addAll(code_points);
}

std::string code_point_to_pcre2(char32_t c) {
  // "(?!)" always fails, so the group can never match.
  if (c >= 0xD800 && c <= 0xDFFF) return "(?:(?!))";  // a lone surrogate: never in UTF-8 text
  // ASCII letters and digits are written as themselves; every other code point becomes "\x{...}",
  // so nothing needs a regexp escape.
  if (c < 0x80 && ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')))
    return std::string(1, static_cast<char>(c));
  std::string out;
  append_hex(out, c);
  return out;
}

std::string set_to_pcre2(const icu::UnicodeSet& set, bool closed_over_case) {
  std::vector<std::u32string> strings;
  std::string code_points;
  icu::UnicodeSetIterator it(set);
  // Each step yields either one string of the set or one range of code points.
  while (it.nextRange()) {
    if (it.isString()) {
      const icu::UnicodeString& s = it.getString();
      std::u32string text;
      // Strings are decoded to whole code points, so a surrogate pair counts as one character.
      for (int32_t i = 0; i < s.length(); i = s.moveIndex32(i, 1))
        text += static_cast<char32_t>(s.char32At(i));
      strings.push_back(std::move(text));
      continue;
    }
    // Surrogates never occur in UTF-8 text, and PCRE2 refuses them.
    auto first = static_cast<char32_t>(it.getCodepoint());
    auto last = static_cast<char32_t>(it.getCodepointEnd());
    // Splits the range around the surrogates: 0xD000–0xE100 writes
    // "\x{d000}-\x{d7ff}\x{e000}-\x{e100}", while a range wholly inside them leaves from > to in
    // both halves and is dropped.
    for (const auto& [from, to] : {std::pair{first, std::min<char32_t>(last, 0xD7FF)},
                                   std::pair{std::max<char32_t>(first, 0xE000), last}}) {
      if (from > to) continue;
      append_hex(code_points, from);
      if (to != from) {
        code_points += '-';
        append_hex(code_points, to);
      }
    }
  }
  // Longest first, so that the alternation prefers them; equal lengths cannot overlap.
  std::ranges::sort(strings, [](const auto& a, const auto& b) {
    // Strings of equal length are ordered by value, so the same set always gives the same text.
    return a.size() != b.size() ? a.size() > b.size() : a < b;
  });
  // PCRE2 would close a large class over case again, at great cost.
  const std::string one_code_point = code_points.empty() ? "(?!)"
                                     : closed_over_case  ? "(?-i:[" + code_points + "])"
                                                         : "[" + code_points + "]";
  // Without strings the text is the class alone, or a group that never matches for an empty set.
  if (strings.empty()) return code_points.empty() ? "(?:(?!))" : one_code_point;
  // A set holding "ab" and the code points a to c gives "(?:ab|[\x{61}-\x{63}])".
  std::string out = "(?:";
  for (const auto& text : strings) {
    for (char32_t c : text) out += code_point_to_pcre2(c);
    out += '|';
  }
  return out + one_code_point + ")";
}

}  // namespace platform::urlpattern
