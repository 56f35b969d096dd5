# Installs the build in BUILD_DIR with DESTDIR=STAGE and prefix /usr, then checks that the
# staged tree holds exactly the program and its two hicolor icons named IDENTIFIER.
# Usage: cmake -DBUILD_DIR=... -DSTAGE=... -DSOURCE_DIR=... -DIDENTIFIER=... -P check_install.cmake
file(REMOVE_RECURSE "${STAGE}")
set(ENV{DESTDIR} "${STAGE}")
execute_process(COMMAND "${CMAKE_COMMAND}" --install "${BUILD_DIR}" --prefix /usr
                RESULT_VARIABLE rc OUTPUT_QUIET)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "cmake --install failed: ${rc}")
endif()

set(root "${STAGE}/usr")
set(expected
  bin/korvane-desktop
  share/icons/hicolor/128x128/apps/${IDENTIFIER}.png
  share/icons/hicolor/32x32/apps/${IDENTIFIER}.png)
file(GLOB_RECURSE found LIST_DIRECTORIES false RELATIVE "${root}" "${STAGE}/*")
list(SORT found)
if(NOT found STREQUAL expected)
  message(FATAL_ERROR "installed files:\n  ${found}\nexpected:\n  ${expected}")
endif()

execute_process(COMMAND test -x "${root}/bin/korvane-desktop" RESULT_VARIABLE not_executable)
if(not_executable)
  message(FATAL_ERROR "bin/korvane-desktop is not executable")
endif()
foreach(size 32x32 128x128)
  execute_process(COMMAND "${CMAKE_COMMAND}" -E compare_files "${SOURCE_DIR}/icons/${size}.png"
                          "${root}/share/icons/hicolor/${size}/apps/${IDENTIFIER}.png"
                  RESULT_VARIABLE differs)
  if(differs)
    message(FATAL_ERROR "the ${size} icon is not icons/${size}.png")
  endif()
endforeach()
file(REMOVE_RECURSE "${STAGE}")
