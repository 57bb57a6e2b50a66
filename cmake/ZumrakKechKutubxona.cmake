# Libraries the program opens when it first needs them (KechKutubxona) rather than linking
# them: the target gets the library's soname as a definition, and the Debian package the
# library's package as a dependency, since dpkg-shlibdeps sees only what is linked.
#   zumrak_kech_kutubxona(<target> <definition> <library file>)
function(zumrak_kech_kutubxona target nom fayl)
  execute_process(COMMAND "${CMAKE_READELF}" -d "${fayl}" OUTPUT_VARIABLE dinamik
    RESULT_VARIABLE rc ERROR_QUIET)
  if(NOT rc EQUAL 0 OR NOT dinamik MATCHES "Library soname: \\[([^]]+)\\]")
    message(FATAL_ERROR "no soname in ${fayl} (${CMAKE_READELF} -d)")
  endif()
  set(soname "${CMAKE_MATCH_1}")
  target_compile_definitions(${target} PRIVATE ${nom}="${soname}")
  get_filename_component(haqiqiy "${fayl}" REALPATH)
  find_program(ZUMRAK_DPKG_QUERY dpkg-query)
  if(ZUMRAK_DPKG_QUERY)
    execute_process(COMMAND "${ZUMRAK_DPKG_QUERY}" -S "${haqiqiy}" OUTPUT_VARIABLE egasi
      RESULT_VARIABLE rc ERROR_QUIET)
    if(rc EQUAL 0 AND egasi MATCHES "^([^:, ]+)")
      set_property(GLOBAL APPEND PROPERTY ZUMRAK_KECH_PAKETLAR "${CMAKE_MATCH_1}")
    endif()
  endif()
endfunction()
