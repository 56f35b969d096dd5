# cmake -DIN=<file> -DOUT=<file.cpp> -DNAME=<identifier> -P embed_text.cmake
# Writes a C++ source that holds the text of IN as platform::gtk::<NAME>.
file(READ ${IN} text)
file(WRITE ${OUT}.tmp
  "#include <string_view>\n\nnamespace platform::gtk {\n\n"
  "extern const std::string_view ${NAME};\n"
  "const std::string_view ${NAME} = R\"kv_embed(${text})kv_embed\";\n\n"
  "}  // namespace platform::gtk\n")
file(COPY_FILE ${OUT}.tmp ${OUT} ONLY_IF_DIFFERENT)
file(REMOVE ${OUT}.tmp)
