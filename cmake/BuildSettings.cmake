# Checks the remote address and derives the fallback address from it.
function(korvane_check_remote_url url)
  if(NOT url MATCHES "^https://[^/]+/$" AND NOT url MATCHES "^http://localhost(:[0-9]+)?/$")
    message(FATAL_ERROR
      "KORVANE_REMOTE_URL must be an https root address ending in \"/\" "
      "(plain http only for localhost), got \"${url}\"")
  endif()
endfunction()
korvane_check_remote_url("${KORVANE_REMOTE_URL}")
string(REGEX REPLACE "/$" "" KORVANE_FALLBACK_URL "${KORVANE_REMOTE_URL}")
