# 64-bit Windows with MinGW-w64 from Debian. The -posix compilers carry winpthreads, which
# std::thread, std::mutex and std::condition_variable need; the -win32 ones lack them.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(ZUMRAK_MINGW_TRIPLET x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${ZUMRAK_MINGW_TRIPLET}-gcc-posix)
set(CMAKE_CXX_COMPILER ${ZUMRAK_MINGW_TRIPLET}-g++-posix)
set(CMAKE_RC_COMPILER ${ZUMRAK_MINGW_TRIPLET}-windres)

# Headers, libraries and CMake packages come from the MinGW tree (and whatever a caller appends,
# such as the cross-built Qt); programs run during the build are the machine's own.
list(APPEND CMAKE_FIND_ROOT_PATH /usr/${ZUMRAK_MINGW_TRIPLET})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
