# korvane_context(<target> CONFIG_DIR <dir> [FRONTEND_DIR <dir>])
#
# Generates the application context from a configuration folder (app.json and
# capabilities/) and a front-end folder, and builds it as the static library <target>,
# which defines create_application_context(). Files are configured with the build
# settings (@KORVANE_REMOTE_URL@ and the like) into a staging folder first.
function(korvane_context target)
  cmake_parse_arguments(A "" "CONFIG_DIR;FRONTEND_DIR" "" ${ARGN})
  if(NOT A_FRONTEND_DIR)
    set(A_FRONTEND_DIR ${CMAKE_SOURCE_DIR}/assets)
  endif()
  set(stage ${CMAKE_CURRENT_BINARY_DIR}/${target}-input)
  set(inputs)
  foreach(pair "${A_CONFIG_DIR};config" "${A_FRONTEND_DIR};assets")
    list(GET pair 0 from)
    list(GET pair 1 to)
    file(GLOB_RECURSE files CONFIGURE_DEPENDS RELATIVE ${from} ${from}/*)
    foreach(f IN LISTS files)
      configure_file(${from}/${f} ${stage}/${to}/${f} @ONLY)
      list(APPEND inputs ${stage}/${to}/${f})
    endforeach()
  endforeach()
  file(GLOB permission_files CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/platform/permissions/*)
  get_property(scripts GLOBAL PROPERTY KORVANE_PAGE_SCRIPTS)
  set(script_args)
  foreach(s IN LISTS scripts)
    list(APPEND script_args --script ${s})
  endforeach()
  set(icon ${CMAKE_SOURCE_DIR}/icons/32x32.png)
  set(icon_args)
  if(EXISTS ${icon})
    set(icon_args --window-icon ${icon})
  else()
    set(icon)
  endif()
  set(out ${CMAKE_CURRENT_BINARY_DIR}/${target}.cpp)
  add_custom_command(
    OUTPUT ${out}
    COMMAND contextgen --config ${stage}/config/app.json
            --permissions ${CMAKE_SOURCE_DIR}/platform/permissions
            ${icon_args} ${script_args} --out ${out}
    DEPENDS contextgen ${inputs} ${permission_files} ${scripts} ${icon}
            korvane_page_scripts
    COMMENT "Generating application context ${target}"
    VERBATIM)
  add_library(${target} STATIC ${out})
  target_link_libraries(${target} PUBLIC kv_core)
  if(TARGET kv_assets)
    target_link_libraries(${target} PUBLIC kv_assets)
  endif()
endfunction()
