#pragma once
// Signal handlers as C++ callables, and connections that end with their owner.

#include <glib-object.h>

#include <memory>
#include <utility>

#include "platform/gtk/gobject_ptr.h"

namespace platform::gtk {

// Connects `fn` to `signal` of `instance`; R(Args...) is the handler's C signature without
// the trailing user-data pointer. `fn` lives as long as the handler stays connected.
template <class R, class... Args, class Fn>
gulong connect(gpointer instance, const char* signal, Fn fn) {
  auto trampoline =
      +[](Args... args, gpointer data) -> R { return (*static_cast<Fn*>(data))(args...); };
  auto destroy = +[](gpointer data, GClosure*) { std::unique_ptr<Fn>(static_cast<Fn*>(data)); };
  return g_signal_connect_data(instance, signal, G_CALLBACK(trampoline),
                               std::make_unique<Fn>(std::move(fn)).release(), destroy,
                               GConnectFlags{});
}

// A handler connection that is undone when this object goes away.
class Connection {
 public:
  Connection(gpointer instance, gulong id)
      : instance_(GObjectPtr<GObject>::ref(G_OBJECT(instance))), id_(id) {}
  Connection(Connection&&) noexcept = default;
  ~Connection() {
    if (instance_ && g_signal_handler_is_connected(instance_.get(), id_)) {
      g_signal_handler_disconnect(instance_.get(), id_);
    }
  }

 private:
  GObjectPtr<GObject> instance_;
  gulong id_;
};

}  // namespace platform::gtk
