#pragma once
// The window that a window or web-view command acts on: {label}, else the caller's.

#include <memory>

#include "platform/app.h"
#include "platform/backend.h"

namespace platform {

Result<std::shared_ptr<NativeWindow>> target_window(const AppHandle& app, const PageCall& call);

}  // namespace platform
