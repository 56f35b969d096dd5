#include "page_listeners.h"

#include "platform/json.h"

namespace platform {
namespace {

// Runs in the top frame; the page interface drops it unless `token` is its own.
std::string delivery_script(const std::string& token, std::string_view event,
                            std::string_view payload, const std::vector<uint64_t>& handlers) {
  return "window.__KORVANE_INTERNALS__&&window.__KORVANE__&&window.__KORVANE__.event.__deliver(" +
         Json(token).dump() + "," + Json(event).dump() + "," + std::string(payload) + "," +
         Json(handlers).dump() + ")";
}

}  // namespace

void PageListeners::add(const std::string& webview, const std::string& token,
                        PageListener listener) {
  std::lock_guard lock(mutex_);
  auto& page = pages_[webview];
  if (page.token != token) page = Page{token, {}};
  page.listeners.push_back(std::move(listener));
}

void PageListeners::remove(const std::string& webview, std::string_view event, uint64_t handler) {
  std::lock_guard lock(mutex_);
  auto it = pages_.find(webview);
  if (it == pages_.end()) return;
  std::erase_if(it->second.listeners,
                [&](const PageListener& l) { return l.handler == handler && l.event == event; });
}

void PageListeners::forget(const std::string& webview) {
  std::lock_guard lock(mutex_);
  pages_.erase(webview);
}

std::vector<PageDelivery> PageListeners::deliveries(
    std::string_view event, std::string_view payload,
    const std::optional<std::string>& target) const {
  std::vector<PageDelivery> out;
  std::lock_guard lock(mutex_);
  for (const auto& [webview, page] : pages_) {
    std::vector<uint64_t> handlers;
    for (const auto& l : page.listeners) {
      bool hears = !target || !l.target || *l.target == *target;
      if (l.event == event && hears) handlers.push_back(l.handler);
    }
    if (!handlers.empty()) {
      out.push_back({webview, delivery_script(page.token, event, payload, handlers)});
    }
  }
  return out;
}

}  // namespace platform
