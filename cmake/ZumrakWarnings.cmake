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
    if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_UNITY_BUILD)
      # In a unity file every source but the first is an included file to GCC, and a class there
      # holding a type from its own anonymous namespace would be reported as if it sat in a header.
      target_compile_options(${target} PRIVATE -Wno-subobject-linkage)
    endif()
  endif()
endfunction()
