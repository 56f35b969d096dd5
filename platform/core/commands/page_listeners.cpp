/*
 * Keeps the event listeners that pages register, under a mutex, grouped by web view and then by
 * page token. An emitted event becomes one delivery script per token that has matching listeners.
 * add and remove change one token's list, forget drops every token of a web view at once, and
 * deliveries only reads. Each script carries its token, so the page interface ignores scripts
 * meant for other tokens in the same web view.
 */
#include "page_listeners.h"

#include "platform/json.h"

namespace platform {
namespace {

// Runs in the top frame; the page interface drops it unless `token` is its own.
std::string delivery_script(const std::string& token, std::string_view event,
                            std::string_view payload, const std::vector<uint64_t>& handlers) {
  // Token, event and handlers are embedded as JSON text, so they are quoted and escaped. The
  // payload goes in as given and must already be JSON text. The leading guards make the script do
  // nothing when the page interface is absent.
  return "window.__KORVANE_INTERNALS__&&window.__KORVANE__&&window.__KORVANE__.event.__deliver(" +
         Json(token).dump() + "," + Json(event).dump() + "," + std::string(payload) + "," +
         Json(handlers).dump() + ")";
}

}  // namespace

void PageListeners::add(const std::string& webview, const std::string& token,
                        PageListener listener) {
  std::lock_guard lock(mutex_);
  // Duplicates are kept: adding the same handler twice records two entries, and remove then erases
  // both.
  webviews_[webview][token].push_back(std::move(listener));
}

void PageListeners::remove(const std::string& webview, const std::string& token,
                           std::string_view event, uint64_t handler) {
  std::lock_guard lock(mutex_);
  auto pages = webviews_.find(webview);
  if (pages == webviews_.end()) return;
  auto page = pages->second.find(token);
  if (page == pages->second.end()) return;
  std::erase_if(page->second,
                [&](const PageListener& l) { return l.handler == handler && l.event == event; });
}

void PageListeners::forget(const std::string& webview) {
  std::lock_guard lock(mutex_);
  webviews_.erase(webview);
}

std::vector<PageDelivery> PageListeners::deliveries(
    std::string_view event, std::string_view payload,
    const std::optional<std::string>& target) const {
  std::vector<PageDelivery> out;
  std::lock_guard lock(mutex_);
  for (const auto& [webview, pages] : webviews_) {
    for (const auto& [token, listeners] : pages) {
      std::vector<uint64_t> handlers;
      for (const auto& l : listeners) {
        // With no emit target every listener hears the event. A listener with no target hears
        // every emit target. Otherwise the two labels must be equal.
        bool hears = !target || !l.target || *l.target == *target;
        if (l.event == event && hears) handlers.push_back(l.handler);
      }
      if (!handlers.empty()) {
        out.push_back({webview, delivery_script(token, event, payload, handlers)});
      }
    }
  }
  return out;
}

}  // namespace platform
