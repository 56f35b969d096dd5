/*
 * Turns a JSON value into C++ source text that rebuilds it as a Json at run time. Objects and
 * arrays become immediately invoked lambdas that recurse into each member, so nested values are
 * built before their container. Strings go through cpp_string, and null is spelled out.
 */
#include "json_code.h"

#include "code.h"

namespace contextgen {

std::string cpp_json(const platform::OrderedJson& value) {
  switch (value.type()) {
    case platform::OrderedJson::value_t::object: {
      std::string out = "[] {\n    Json o = Json::object();\n";
      for (const auto& [key, member] : value.items()) {
        out += "    o.emplace(" + cpp_string(key) + ", " + cpp_json(member) + ");\n";
      }
      return out + "    return o;\n  }()";
    }
    case platform::OrderedJson::value_t::array: {
      std::string out = "[] {\n    Json a = Json::array();\n";
      for (const auto& item : value) out += "    a.push_back(" + cpp_json(item) + ");\n";
      return out + "    return a;\n  }()";
    }
    case platform::OrderedJson::value_t::string:
      return "Json(std::string(" + cpp_string(value.get<std::string>()) + "))";
    case platform::OrderedJson::value_t::null:
      return "Json(nullptr)";
    default:
      // Remaining types, such as booleans and numbers, reuse their dump() text as the constructor
      // argument; for example, 2.5 becomes Json(2.5).
      return "Json(" + value.dump() + ")";
  }
}

}  // namespace contextgen
