# The Debian package of a Linux station (`cpack -G DEB`, scripts/deb): the program and its install
# helper in /opt/zumrak-exam, the same self-contained folder a Windows station has, which
# self-update would replace (as root-owned files it never does: the package manager updates it);
# `zumrak_exam` on the PATH, a desktop entry and its icon. Dependencies are computed from the
# program's libraries by dpkg-shlibdeps; only what it opens by path is named here.
if(WIN32 OR CMAKE_CROSSCOMPILING)
  return()
endif()

set(zumrak_paket "${PROJECT_SOURCE_DIR}/paket/deb")
set(zumrak_paket_bld "${PROJECT_BINARY_DIR}/paket-deb")
set(zumrak_ornatish "opt/zumrak-exam")
set(ZUMRAK_PAKET_EGASI "Zumrak Exam <texnik@zumrak.example>" CACHE STRING "The Debian package's maintainer")

install(TARGETS zumrak_exam zumrak_almashtir RUNTIME DESTINATION "${zumrak_ornatish}")
file(MAKE_DIRECTORY "${zumrak_paket_bld}")
file(CREATE_LINK "/${zumrak_ornatish}/zumrak_exam" "${zumrak_paket_bld}/zumrak_exam" SYMBOLIC)
install(FILES "${zumrak_paket_bld}/zumrak_exam" DESTINATION usr/bin)
install(FILES "${zumrak_paket}/zumrak-exam.desktop" DESTINATION usr/share/applications)
install(FILES "${zumrak_paket}/zumrak-exam.png" DESTINATION usr/share/icons/hicolor/48x48/apps)
install(FILES "${zumrak_paket}/lintian-overrides" DESTINATION usr/share/lintian/overrides
  RENAME zumrak-exam)

# copyright with the licence texts of what the program carries inside it, in the machine-readable
# form (each line indented, an empty line as " .").
function(zumrak_dep5 fayl natija)
  file(READ "${fayl}" t)
  string(REPLACE "\r" "" t "${t}")
  string(STRIP "${t}" t)
  string(REGEX REPLACE "\n[ \t]*\n" "\n.\n" t "${t}")
  string(REGEX REPLACE "\n[ \t]*\n" "\n.\n" t "${t}")
  string(REPLACE "\n" "\n " t " ${t}")
  set(${natija} "${t}" PARENT_SCOPE)
endfunction()
zumrak_dep5("${PROJECT_SOURCE_DIR}/assets/shriftlar/OFL.txt" ZUMRAK_OFL)
file(READ "${PROJECT_SOURCE_DIR}/assets/dizayn/LITSENZIYA.md" zumrak_rasmlar)
string(REGEX MATCH "```\nMIT License\n[^`]*```" zumrak_mit "${zumrak_rasmlar}")
string(REPLACE "```" "" zumrak_mit "${zumrak_mit}")
file(WRITE "${zumrak_paket_bld}/mit.txt" "${zumrak_mit}")
zumrak_dep5("${zumrak_paket_bld}/mit.txt" ZUMRAK_MIT)
configure_file("${zumrak_paket}/copyright.in" "${zumrak_paket_bld}/copyright" @ONLY)
install(FILES "${zumrak_paket_bld}/copyright" DESTINATION usr/share/doc/zumrak-exam)
# A native package's changelog, compressed the way Debian's tools do (no name, no time stamp).
string(TIMESTAMP ZUMRAK_PAKET_SANASI "%a, %d %b %Y 00:00:00 +0000" UTC)
configure_file("${zumrak_paket}/changelog.in" "${zumrak_paket_bld}/changelog" @ONLY)
execute_process(COMMAND gzip -9nf "${zumrak_paket_bld}/changelog" RESULT_VARIABLE zumrak_gzip)
install(FILES "${zumrak_paket_bld}/changelog.gz" DESTINATION usr/share/doc/zumrak-exam)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME zumrak-exam)
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_PACKAGING_INSTALL_PREFIX "/")
set(CPACK_PACKAGE_DIRECTORY "${zumrak_paket_bld}")
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${ZUMRAK_PAKET_EGASI}")
set(CPACK_DEBIAN_PACKAGE_SECTION education)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://zumrak.example")
# The first line is the summary; CPack indents the rest.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "exam station of a language-learning centre
Zumrak Exam is the exam station of a language-learning centre whose
Uzbek-speaking students learn English: the operator picks a waiting student,
who then takes a timed exam of short questions that the centre's server
issues and judges. The station reads prompts aloud, recognises spoken
answers and keeps the student inside the exam window.")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Opened by path rather than linked: the English acoustic model of the speech recogniser, and
# the libraries the program opens on first use.
get_property(zumrak_kech_paketlar GLOBAL PROPERTY ZUMRAK_KECH_PAKETLAR)
list(REMOVE_DUPLICATES zumrak_kech_paketlar)
list(JOIN zumrak_kech_paketlar ", " zumrak_kech_paketlar)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "pocketsphinx-en-us")
if(zumrak_kech_paketlar)
  string(APPEND CPACK_DEBIAN_PACKAGE_DEPENDS ", ${zumrak_kech_paketlar}")
endif()
include(CPack)
