/*
 * Builds lookup tables from resolved allow and deny entries, tagging each entry with an origin
 * class and whether it admits every label. Each distinct remote URL pattern gets its own class
 * bit, so a call's remote origin is tested once per pattern rather than once per entry. Those bits
 * are cached per URL for later calls. Construction fills class_of_pattern_ and patterns_ while
 * judging, which works because both are declared before allowed_, denied_ and app_commands_.
 */
#include "access_index.h"

#include "platform/glob.h"
#include "platform/urlpattern.h"

namespace platform::acl {

namespace {

constexpr size_t kMaxClasses = 64;
constexpr size_t kCacheLimit = 256;

// Only the literal text "*" counts; a glob such as "**" or "main*" still goes through matching.
bool has_any_label(const std::vector<LabelPattern>& patterns) {
  for (const auto& pattern : patterns) {
    if (pattern.text == "*") return true;
  }
  return false;
}

}  // namespace

AccessIndex::AccessIndex(const Resolution& resolution,
                         const std::vector<ResolvedEntry>& app_commands)
    : allowed_(judge_table(resolution.allowed)),
      denied_(judge_table(resolution.denied)),
      app_commands_(judge_list(app_commands)) {}

AccessIndex::Table AccessIndex::judge_table(const ResolvedTable& table) {
  Table judged;
  for (const auto& [key, entries] : table) judged.emplace(key, judge_list(entries));
  return judged;
}

JudgedList AccessIndex::judge_list(const std::vector<ResolvedEntry>& entries) {
  JudgedList judged;
  judged.reserve(entries.size());
  for (const auto& entry : entries) {
    const auto* remote = std::get_if<RemoteContext>(&entry.context);
    uint8_t origin_class = 0;
    // Local entries keep class 0; only remote entries get or share a pattern class.
    if (remote) {
      auto [it, added] =
          class_of_pattern_.try_emplace(remote->pattern_text, JudgedEntry::kUnclassed);
      // Pattern texts seen before reuse their class. A new text gets the next class while fewer
      // than 63 exist: with 62 stored it becomes class 63, with 63 stored it stays kUnclassed. It
      // then stays kUnclassed for every later entry with that text.
      if (added && patterns_.size() + 1 < kMaxClasses) {
        patterns_.push_back(remote->pattern.get());
        it->second = static_cast<uint8_t>(patterns_.size());
      }
      origin_class = it->second;
    }
    judged.push_back(
        {origin_class, has_any_label(entry.windows) || has_any_label(entry.webviews), &entry});
  }
  return judged;
}

uint64_t AccessIndex::remote_classes(std::string_view url) const {
  {
    std::lock_guard lock(cache_mutex_);
    if (auto it = cache_.find(url); it != cache_.end()) return it->second;
  }
  // The patterns parse `url` as a URL, so an origin ("https://host") reads with the path "/".
  uint64_t classes = 0;
  for (size_t i = 0; i < patterns_.size(); ++i) {
    if (patterns_[i]->test(url)) classes |= uint64_t{1} << (i + 1);
  }
  std::lock_guard lock(cache_mutex_);
  // Clearing the whole cache at 256 entries bounds its memory with no eviction order to keep.
  if (cache_.size() >= kCacheLimit) cache_.clear();
  cache_.emplace(url, classes);
  return classes;
}

JudgedCall AccessIndex::call(std::string_view window, std::string_view webview,
                             const CallOrigin& origin) const {
  // Local content sets only bit 0, so it passes class-0 entries and no remote class.
  return {window, webview, origin, origin.local ? uint64_t{1} : remote_classes(origin.url)};
}

}  // namespace platform::acl
