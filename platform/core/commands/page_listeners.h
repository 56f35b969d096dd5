#pragma once
// Which page listens to which event: per web view, the listeners of each page token. Only
// the page that registered a listener removes it; a new document in the web view drops them
// all.

#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

struct PageListener {
  std::string event;
  uint64_t handler = 0;               // the page's own id of its handler
  std::optional<std::string> target;  // the label it listens as; none: every target
};

// A script to run in one web view.
struct PageDelivery {
  std::string webview;
  std::string script;
};

class PageListeners {
 public:
  // Records a listener of the page `token` in `webview`, beside those of other tokens.
  void add(const std::string& webview, const std::string& token, PageListener listener);
  // Removes the listener `handler` of `event` that the page `token` registered.
  void remove(const std::string& webview, const std::string& token, std::string_view event,
              uint64_t handler);
  void forget(const std::string& webview);

  // Scripts that hand `event` with the JSON text `payload` to the listeners that hear it:
  // every listener of the event, or with `target`, those listening as it or as every target.
  // One script per page token; the page interface runs only those of its own token.
  std::vector<PageDelivery> deliveries(std::string_view event, std::string_view payload,
                                       const std::optional<std::string>& target) const;

 private:
  using Pages = std::map<std::string, std::vector<PageListener>, std::less<>>;  // by token
  mutable std::mutex mutex_;
  std::map<std::string, Pages, std::less<>> webviews_;
};

}  // namespace platform
