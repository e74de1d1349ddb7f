# One interface target carries the warning set and the sanitizer switch for every library.
add_library(ombrix_flags INTERFACE)
target_compile_options(ombrix_flags INTERFACE -Wall -Wextra -Wpedantic)
if(OMBRIX_WERROR)
  target_compile_options(ombrix_flags INTERFACE -Werror)
endif()

set(OMBRIX_SANITIZE "" CACHE STRING "Sanitizers to build with, e.g. address,undefined or thread")
if(OMBRIX_SANITIZE)
  add_compile_options(-fsanitize=${OMBRIX_SANITIZE} -fno-omit-frame-pointer -fno-sanitize-recover=all)
  add_link_options(-fsanitize=${OMBRIX_SANITIZE})
endif()

if(OMBRIX_FUZZ)
  # Coverage for every library the fuzz targets reach, not only the targets themselves.
  add_compile_options(-fsanitize=fuzzer-no-link)
endif()
