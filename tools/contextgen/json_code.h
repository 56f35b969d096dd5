#pragma once
#include <string>

#include "platform/json.h"

namespace contextgen {

// A C++ expression that builds `value` as a platform::Json, innermost values first.
std::string cpp_json(const platform::OrderedJson& value);

}  // namespace contextgen
