#pragma once
// The runtime authority's own index of the resolved entries: every entry with the class of
// origins that it admits, and a cache of the remote patterns that a page address matches.

#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/acl.h"

namespace platform::acl {

// An entry as judged. Origin class 0 is local content, 1 to 63 a distinct remote pattern;
// kUnclassed marks a remote entry whose pattern is tested on each call. An entry with the
// label pattern "*" admits every window and web view without matching.
struct JudgedEntry {
  static constexpr uint8_t kUnclassed = 0xff;
  uint8_t origin_class;
  bool any_label;
  const ResolvedEntry* entry;
};
using JudgedList = std::vector<JudgedEntry>;

// A page call as the index judges it.
struct JudgedCall {
  std::string_view window;
  std::string_view webview;
  const CallOrigin& origin;
  uint64_t classes;  // the origin classes that the caller belongs to
};

class AccessIndex {
 public:
  // Refers to the entries of `resolution` and `app_commands`, which must outlive it.
  AccessIndex(const Resolution& resolution, const std::vector<ResolvedEntry>& app_commands);

  // The entries under `key`, or nullptr when the table has no such key.
  const JudgedList* allowed(std::string_view key) const { return find(allowed_, key); }
  const JudgedList* denied(std::string_view key) const { return find(denied_, key); }
  const JudgedList& app_commands() const { return app_commands_; }

  JudgedCall call(std::string_view window, std::string_view webview,
                  const CallOrigin& origin) const;
  static bool passes(const JudgedEntry& judged, const JudgedCall& call);

 private:
  static bool any_label_matches(const std::vector<LabelPattern>& patterns, std::string_view label);

  struct TextHash {
    using is_transparent = void;
    size_t operator()(std::string_view text) const { return std::hash<std::string_view>{}(text); }
  };
  using Table = std::unordered_map<std::string_view, JudgedList, TextHash, std::equal_to<>>;
  static const JudgedList* find(const Table& table, std::string_view key) {
    auto it = table.find(key);
    return it == table.end() ? nullptr : &it->second;
  }
  Table judge_table(const ResolvedTable& table);
  JudgedList judge_list(const std::vector<ResolvedEntry>& entries);
  uint64_t remote_classes(std::string_view url) const;

  std::map<std::string_view, uint8_t, std::less<>> class_of_pattern_;
  std::vector<const UrlPattern*> patterns_;  // by origin class - 1
  Table allowed_;
  Table denied_;
  JudgedList app_commands_;

  mutable std::mutex cache_mutex_;
  mutable std::unordered_map<std::string, uint64_t, TextHash, std::equal_to<>> cache_;
};

inline bool AccessIndex::passes(const JudgedEntry& judged, const JudgedCall& call) {
  bool origin_matches;
  if (judged.origin_class == JudgedEntry::kUnclassed) {
    const auto& remote = std::get<RemoteContext>(judged.entry->context);
    origin_matches = !call.origin.local && remote.pattern->test(call.origin.url);
  } else {
    origin_matches = (call.classes >> judged.origin_class) & 1;
  }
  return origin_matches &&
         (judged.any_label || any_label_matches(judged.entry->webviews, call.webview) ||
          any_label_matches(judged.entry->windows, call.window));
}

inline bool AccessIndex::any_label_matches(const std::vector<LabelPattern>& patterns,
                                           std::string_view label) {
  for (const auto& pattern : patterns) {
    if (pattern.glob->matches(label)) return true;
  }
  return false;
}

}  // namespace platform::acl
