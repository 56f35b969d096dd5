#pragma once
// Which page listens to which event: per web view, the current document's token and its
// listeners. A web view that starts a new document loses the listeners of the old one.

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
  // Records a listener of the document `token` in `webview`; a token other than the
  // recorded one means a new document, whose listeners replace the old ones.
  void add(const std::string& webview, const std::string& token, PageListener listener);
  void remove(const std::string& webview, std::string_view event, uint64_t handler);
  void forget(const std::string& webview);

  // Scripts that hand `event` with the JSON text `payload` to the listeners that hear it:
  // every listener of the event, or with `target`, those listening as it or as every target.
  std::vector<PageDelivery> deliveries(std::string_view event, std::string_view payload,
                                       const std::optional<std::string>& target) const;

 private:
  struct Page {
    std::string token;
    std::vector<PageListener> listeners;
  };
  mutable std::mutex mutex_;
  std::map<std::string, Page, std::less<>> pages_;
};

}  // namespace platform
