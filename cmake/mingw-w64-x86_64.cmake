# Cross-compiling for 64-bit Windows with Debian's mingw-w64 g++. The posix thread model,
# since Qt's threads and C++'s std::thread need winpthreads.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(VARNO_MINGW_TRIPLET x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${VARNO_MINGW_TRIPLET}-gcc-posix)
set(CMAKE_CXX_COMPILER ${VARNO_MINGW_TRIPLET}-g++-posix)
set(CMAKE_RC_COMPILER ${VARNO_MINGW_TRIPLET}-windres)

# Libraries and packages come from the target's root and the Windows Qt only; programs
# (moc, rcc, uic of the host Qt) from the host.
list(APPEND CMAKE_FIND_ROOT_PATH /usr/${VARNO_MINGW_TRIPLET})
if(DEFINED ENV{VARNO_QT_WINDOWS})
  list(APPEND CMAKE_FIND_ROOT_PATH $ENV{VARNO_QT_WINDOWS})
endif()
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# The Windows programs of the build (the picture tool, the tests) run under Wine.
set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_CURRENT_LIST_DIR}/../tests/wine/run_in_wine.sh)
