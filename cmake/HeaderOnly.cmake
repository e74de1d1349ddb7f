# CLI11 and nlohmann/json are header-only (Debian's libcli11-dev, nlohmann-json3-dev); the
# Windows build takes the same headers. Linked into a folder of their own, so a cross build does
# not see the rest of /usr/include.
set(OMBRIX_HEADER_ONLY_INCLUDE ${CMAKE_BINARY_DIR}/header-only)
foreach(library CLI nlohmann)
  if(NOT EXISTS /usr/include/${library})
    message(FATAL_ERROR "/usr/include/${library} is missing: run scripts/install-deps")
  endif()
  file(MAKE_DIRECTORY ${OMBRIX_HEADER_ONLY_INCLUDE})
  file(CREATE_LINK /usr/include/${library} ${OMBRIX_HEADER_ONLY_INCLUDE}/${library} SYMBOLIC)
endforeach()
set(OMBRIX_CLI11_INCLUDE ${OMBRIX_HEADER_ONLY_INCLUDE})
set(OMBRIX_JSON_INCLUDE ${OMBRIX_HEADER_ONLY_INCLUDE})
