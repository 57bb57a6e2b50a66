# Warnings are errors for our own code only; third-party headers come in as system headers.
function(zumrak_warnings target)
  if(MSVC)
    target_compile_options(${target} PRIVATE /W4 /WX /utf-8)
  else()
    target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Werror)
    if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
      # GCC 12 at -O2/-O3 reports writes past a std::variant inside inlined vector code that
      # cannot happen (a known false positive); keep it visible, but not fatal.
      target_compile_options(${target} PRIVATE -Wno-error=stringop-overflow)
    endif()
  endif()
endfunction()
