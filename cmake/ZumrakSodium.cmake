# libsodium as the target zumrak::sodium: update signatures (Ed25519) and the install helper's
# digests. Debian's libsodium-dev on Linux; for the Windows cross build the static library that
# tools/libsodium-windows builds from Debian's source; on a Windows build machine vcpkg's.
if(TARGET zumrak::sodium)
  return()
endif()
if(WIN32)
  set(ZUMRAK_LIBSODIUM_WINDOWS "/var/cache/zumrak/libsodium-1.0.18-mingw" CACHE PATH
    "libsodium built for Windows (tools/libsodium-windows)")
  find_package(unofficial-sodium CONFIG QUIET)
  if(TARGET unofficial-sodium::sodium)
    add_library(zumrak::sodium INTERFACE IMPORTED GLOBAL)
    target_link_libraries(zumrak::sodium INTERFACE unofficial-sodium::sodium)
    return()
  endif()
  # Cross-built here: that folder only, never the build machine's own headers.
  set(zumrak_sodium_yollari)
  if(CMAKE_CROSSCOMPILING)
    set(zumrak_sodium_yollari NO_DEFAULT_PATH)
  endif()
  find_path(ZUMRAK_SODIUM_INCLUDE sodium.h PATHS "${ZUMRAK_LIBSODIUM_WINDOWS}/include"
    NO_CMAKE_FIND_ROOT_PATH ${zumrak_sodium_yollari})
  find_library(ZUMRAK_SODIUM_LIBRARY NAMES libsodium.a sodium libsodium
    PATHS "${ZUMRAK_LIBSODIUM_WINDOWS}/lib" NO_CMAKE_FIND_ROOT_PATH ${zumrak_sodium_yollari})
  if(NOT ZUMRAK_SODIUM_INCLUDE OR NOT ZUMRAK_SODIUM_LIBRARY)
    message(FATAL_ERROR "libsodium for Windows was not found in ${ZUMRAK_LIBSODIUM_WINDOWS}: "
      "run tools/libsodium-windows, or set ZUMRAK_LIBSODIUM_WINDOWS")
  endif()
  add_library(zumrak::sodium STATIC IMPORTED GLOBAL)
  set_target_properties(zumrak::sodium PROPERTIES
    IMPORTED_LOCATION "${ZUMRAK_SODIUM_LIBRARY}"
    INTERFACE_INCLUDE_DIRECTORIES "${ZUMRAK_SODIUM_INCLUDE}"
    # The headers import from a DLL unless told the library is static.
    INTERFACE_COMPILE_DEFINITIONS SODIUM_STATIC=1)
else()
  find_package(PkgConfig REQUIRED)
  pkg_check_modules(ZUMRAK_SODIUM REQUIRED IMPORTED_TARGET GLOBAL libsodium)
  add_library(zumrak::sodium INTERFACE IMPORTED GLOBAL)
  target_link_libraries(zumrak::sodium INTERFACE PkgConfig::ZUMRAK_SODIUM)
endif()
