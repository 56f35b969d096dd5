#pragma once
// A page command that answers from the native window it targets.

#include "commands.h"
#include "window_target.h"

namespace platform {

// `query(NativeWindow&)` gives a Result of something convertible to JSON.
template <class Query>
CommandFn on_window(Query query) {
  return [query](const AppHandle& app, PageCall& call) {
    auto window = target_window(app, call);
    if (!window) return call.reject(window.error().message);
    answer(call, query(**window));
  };
}

}  // namespace platform
