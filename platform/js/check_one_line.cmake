# cmake -DSCRIPT=<file> -P check_one_line.cmake
# Fails (and removes the file) unless it is one line of ASCII ending in a line feed.
file(READ ${SCRIPT} content)
string(LENGTH "${content}" length)
string(FIND "${content}" "\n" first_lf)
math(EXPR last "${length} - 1")
file(READ ${SCRIPT} hex HEX)
if(NOT first_lf EQUAL last OR NOT hex MATCHES "^([0-7][0-9a-f])*$")
  file(REMOVE ${SCRIPT})
  message(FATAL_ERROR "${SCRIPT} is not one line of ASCII ending in a line feed")
endif()
