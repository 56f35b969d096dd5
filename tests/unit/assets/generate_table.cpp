// Writes the asset table that contextgen emits for a front-end folder, behind a named function.
//
// generate_table <front-end dir> <function name> <out.cpp>

#include <fstream>
#include <iostream>

#include "input.h"

int main(int argc, char** argv) {
  if (argc != 4) {
    std::cerr << "usage: generate_table <front-end dir> <function name> <out.cpp>\n";
    return 2;
  }
  try {
    contextgen::Input in;
    in.frontend_dir = argv[1];
    std::string table = contextgen::emit_assets(in);
    std::ofstream out(argv[3], std::ios::binary);
    out << "#include <cstdint>\n#include <memory>\n#include <span>\n#include <string_view>\n"
           "#include <utility>\n\n#include \"platform/embedded_assets.h\"\n\n"
           "namespace {\nusing namespace platform;\n\n"
        << table << "}  // namespace\n\nstd::unique_ptr<platform::Assets> " << argv[2]
        << "() { return make_assets(); }\n";
    return out ? 0 : 1;
  } catch (const std::exception& e) {
    std::cerr << "generate_table: " << e.what() << '\n';
    return 1;
  }
}
