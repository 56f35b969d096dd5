#pragma once
// Keeps an application reachable until the process ends, as the listeners that the setup
// hook registers do (they own a handle to it), so that leak checks at exit accept it.

#include "platform/app.h"

namespace kv_test {

void keep_until_exit(const platform::AppHandle& app);

}  // namespace kv_test
