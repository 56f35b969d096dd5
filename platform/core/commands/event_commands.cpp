// plugin:event|listen, unlisten, emit, emit_to: application events between pages and the
// program.
#include <memory>

#include "call_args.h"
#include "commands.h"
#include "page_listeners.h"

namespace platform {
namespace {

// Refuses names outside kNameRule, such as "my event" with its space.
Result<std::string> event_argument(const PageCall& call) {
  auto name = string_argument(call, "event");
  if (!name) return name;
  if (!is_valid_name(*name)) return std::unexpected(argument_error(call, "event", kNameRule));
  return name;
}

// A target is a label, or {kind, label}; none, null and kind "Any" mean every target.
Result<std::optional<std::string>> target_argument(const PageCall& call) {
  const Json* target = argument(call, "target");
  if (!target || target->is_null()) return std::nullopt;
  if (target->is_string()) return target->get<std::string>();
  if (target->is_object()) {
    auto kind = target->find("kind");
    // Kind is checked before the label, so {kind: "Any", label: "main"} still means every target.
    // Otherwise only the label is read.
    if (kind != target->end() && *kind == "Any") return std::nullopt;
    auto label = target->find("label");
    if (label != target->end() && label->is_string()) return label->get<std::string>();
  }
  return std::unexpected(argument_error(call, "target", "expected a label or {kind, label}"));
}

const Json& payload_argument(const PageCall& call) {
  // A missing payload is sent as JSON null. The static outlives every call, so returning a
  // reference to it is valid.
  static const Json none;
  const Json* payload = argument(call, "payload");
  return payload ? *payload : none;
}

void deliver(const AppCore& app, const std::vector<PageDelivery>& deliveries) {
  for (const auto& d : deliveries) {
    // Looks the web view label up among the windows; unknown labels are skipped, and eval's result
    // is ignored.
    if (auto slot = app.find_slot(d.webview)) (void)Window(slot).eval(d.script);
  }
}

}  // namespace

void register_event_commands(AppCore& app, CommandTable& commands) {
  // The table is shared by the commands and the AppCore hooks, so it lives as long as any of them.
  auto pages = std::make_shared<PageListeners>();
  app.deliver_to_pages = [&app, pages](const std::string& event, const std::string& payload) {
    // App-wide emits reach the page listeners of every target.
    deliver(app, pages->deliveries(event, payload, std::nullopt));
  };
  // A web view that loads a new document, or whose window is destroyed, loses the listeners of its
  // old page.
  app.on_page_loaded = [pages](const std::string& webview) { pages->forget(webview); };

  commands["plugin:event|listen"] = [pages](const AppHandle&, PageCall& call) {
    auto event = event_argument(call);
    if (!event) return call.reject(event.error().message);
    auto target = target_argument(call);
    if (!target) return call.reject(target.error().message);
    auto handler = id_argument(call, "handler");
    if (!handler) return call.reject(handler.error().message);
    auto token = string_argument(call, "token");
    if (!token) return call.reject(token.error().message);
    // Listeners are kept per calling web view and token, and the handler id is echoed back to the
    // page.
    pages->add(call.webview_label(), *token, {*event, *handler, *target});
    call.resolve(Json(*handler));
  };
  commands["plugin:event|unlisten"] = [pages](const AppHandle&, PageCall& call) {
    auto event = event_argument(call);
    if (!event) return call.reject(event.error().message);
    auto handler = id_argument(call, "eventId");
    if (!handler) return call.reject(handler.error().message);
    auto token = string_argument(call, "token");
    if (!token) return call.reject(token.error().message);
    pages->remove(call.webview_label(), *token, *event, *handler);
    call.resolve(Json());
  };
  commands["plugin:event|emit"] = [](const AppHandle& handle, PageCall& call) {
    auto event = event_argument(call);
    if (!event) return call.reject(event.error().message);
    // Goes through AppHandle::emit, so program listeners run first and then every page gets the
    // event.
    answer(call, handle.emit(*event, payload_argument(call)));
  };
  commands["plugin:event|emit_to"] = [pages](const AppHandle& handle, PageCall& call) {
    auto event = event_argument(call);
    if (!event) return call.reject(event.error().message);
    auto target = target_argument(call);
    if (!target) return call.reject(target.error().message);
    // Reaches page listeners only; program listeners added through AppHandle::listen are not
    // called.
    deliver(*handle.core(),
            pages->deliveries(*event, event_payload_text(payload_argument(call)), *target));
    call.resolve(Json());
  };
}

}  // namespace platform
