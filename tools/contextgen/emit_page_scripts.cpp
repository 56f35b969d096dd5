// The page-side interface scripts, embedded in injection order.
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "code.h"
#include "input.h"

namespace contextgen {
namespace {

// Reads the whole file as bytes; a file that cannot be opened throws.
std::string read_file(const std::filesystem::path& path) {
  std::ifstream file(path, std::ios::binary);
  if (!file) throw std::runtime_error("cannot read " + path.string());
  std::ostringstream text;
  text << file.rdbuf();
  return text.str();
}

}  // namespace

// Each script becomes an array kPageScriptN, listed with its byte length so its size is explicit.
// With no scripts, the output is replaced by an empty span, because an unsized array with an empty
// initializer is ill-formed.
std::string emit_page_scripts(const Input& in) {
  std::string out;
  std::string list;
  for (size_t i = 0; i < in.scripts.size(); ++i) {
    std::string text = read_file(in.scripts[i]);
    std::string name = "kPageScript" + std::to_string(i);
    out += "// " + in.scripts[i].filename().string() + "\nconstexpr char " + name +
           "[] = " + cpp_string(text) + ";\n";
    list += "    std::string_view(" + name + ", " + std::to_string(text.size()) + "),\n";
  }
  out += "constexpr std::string_view kPageScripts[] = {\n" + list + "};\n";
  if (in.scripts.empty()) out = "constexpr std::span<const std::string_view> kPageScripts;\n";
  return out + "std::span<const std::string_view> make_page_scripts() { return kPageScripts; }\n";
}

}  // namespace contextgen
