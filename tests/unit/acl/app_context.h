#pragma once
// The application's own context, built once for the tests that read it.

#include "platform/context.h"

namespace acl_test {

const platform::Context& app_context();
const platform::acl::RuntimeAuthority& authority();

}  // namespace acl_test
