/*
 * Builds the application context once, on first use, and hands tests its authority.
 */
#include "app_context.h"

namespace acl_test {

const platform::Context& app_context() {
  static const platform::Context context = create_application_context();
  return context;
}

const platform::acl::RuntimeAuthority& authority() { return *app_context().authority; }

}  // namespace acl_test
