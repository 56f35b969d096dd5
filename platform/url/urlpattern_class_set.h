#pragma once
// Character sets of "v"-flag regexps (classes, class escapes, property escapes), held as
// ICU sets of code points and strings and written out in PCRE2 syntax.

#include <unicode/uniset.h>

#include <optional>
#include <string>
#include <string_view>

namespace platform::urlpattern {

// The set of "\d", "\s" or "\w" (`escape` is the letter, in either case: the complement
// of an upper-case escape is the caller's), or of ".".
icu::UnicodeSet class_escape_set(char escape);
icu::UnicodeSet dot_set();

struct PropertySet {
  icu::UnicodeSet set;
  bool has_strings;  // a property of strings, such as RGI_Emoji
};

// The set of "\p{<name>}", where `name` is "Value", "Property=Value" or a binary property
// exactly as ECMAScript spells them; nothing for a name it does not know, or for a
// property of strings unless `strings_allowed`.
std::optional<PropertySet> property_set(std::string_view name, bool strings_allowed);

// Under ignore-case matching every set is closed over case before it is combined, so that
// complements and differences keep whole case classes together.
void close_over_case(icu::UnicodeSet& set);

// PCRE2 text that matches one element of `set`: its longest strings first, then one of
// its code points. A set closed over case is matched as it stands, even where the
// expression ignores case.
std::string set_to_pcre2(const icu::UnicodeSet& set, bool closed_over_case);

// PCRE2 text that matches exactly `c`.
std::string code_point_to_pcre2(char32_t c);

}  // namespace platform::urlpattern
