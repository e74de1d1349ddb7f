# Every tree (plain, sanitizers, fuzz, Windows) compiles through ccache when the machine has it.
# The cache is keyed on paths relative to the source folder, so a fresh clone elsewhere hits what
# another clone compiled; the compile folder is left out of the key for the same reason (the
# debug information then names the folder the object was first built in).
find_program(OMBRIX_CCACHE ccache)
if(OMBRIX_CCACHE AND NOT CMAKE_CXX_COMPILER_LAUNCHER)
  set(CMAKE_CXX_COMPILER_LAUNCHER ${CMAKE_COMMAND} -E env CCACHE_BASEDIR=${PROJECT_SOURCE_DIR}
    CCACHE_NOHASHDIR=1 CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime
    CCACHE_MAXSIZE=5G ${OMBRIX_CCACHE})
endif()
