/*
 * Assembles the application builder: deep link, opener and single-instance facilities, the shared
 * CurrentUrl state, the setup hook and the page command dispatcher.
 */
#include <memory>

#include "lib.h"
#include "platform/facilities/opener.h"
#include "platform/facilities/single_instance.h"

namespace kv_desktop_lib {

platform::Builder make_builder() {
  platform::Builder builder;
  builder.plugin(std::make_unique<platform::DeepLinkPlugin>());
  builder.plugin(std::make_unique<platform::OpenerPlugin>(true));
  builder.plugin(std::make_unique<platform::SingleInstancePlugin>(handle_second_instance));
  // This is the state that invoke_handler later fetches with try_state.
  builder.manage(CurrentUrl{});
  builder.setup(setup_app);
  builder.invoke_handler(invoke_handler);
  return builder;
}

}  // namespace kv_desktop_lib
