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

# The hardening Debian builds its own programs with (dpkg-buildflags): stack protector, checked
# string and memory functions where the optimizer allows them, and relocations read-only and
# bound at start.
if(NOT WIN32 AND NOT OMBRIX_SANITIZE AND NOT OMBRIX_FUZZ)
  target_compile_options(ombrix_flags INTERFACE -fstack-protector-strong
    $<$<CONFIG:Release,RelWithDebInfo,MinSizeRel>:-D_FORTIFY_SOURCE=2>)
  target_link_options(ombrix_flags INTERFACE -Wl,-z,relro,-z,now)
endif()
