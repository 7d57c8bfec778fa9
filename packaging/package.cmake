# What `cmake --install` puts beside the programs, and the Debian package (cpack -G DEB).

# The data directory: every pool, figure and picture file at the top of data/, so that a
# pool added there needs no change here. Its sources (src/, releases/, figures-src/)
# stay in the checkout.
file(GLOB PRAXO_DATA_FILES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/data/*)
list(FILTER PRAXO_DATA_FILES INCLUDE REGEX "\\.([qQ][dD][bBxX]|[eE][dD][bBxX]|[pP][iI][cC]|[pP][nN][gG])$")
install(FILES ${PRAXO_DATA_FILES} DESTINATION ${CMAKE_INSTALL_DATADIR}/praxo)

# The date the manual pages carry: SOURCE_DATE_EPOCH where a reproducible build sets it
# (string(TIMESTAMP) honours it), else the date of the changelog's top entry; never the
# time of the build, so the same source gives the same pages.
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/packaging/changelog)
if(DEFINED ENV{SOURCE_DATE_EPOCH})
  string(TIMESTAMP PRAXO_MAN_DATE "%Y-%m-%d" UTC)
else()
  file(STRINGS ${CMAKE_SOURCE_DIR}/packaging/changelog changelog_trailers REGEX "^ -- ")
  list(GET changelog_trailers 0 changelog_trailer)
  if(NOT changelog_trailer MATCHES ">  [A-Z][a-z][a-z], ([0-9]+) ([A-Z][a-z][a-z]) ([0-9][0-9][0-9][0-9]) ")
    message(FATAL_ERROR "packaging/changelog: no date in its top entry's trailer: ${changelog_trailer}")
  endif()
  set(changelog_year ${CMAKE_MATCH_3})
  set(changelog_day ${CMAKE_MATCH_1})
  set(changelog_months Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec)
  list(FIND changelog_months ${CMAKE_MATCH_2} changelog_month)
  if(changelog_month LESS 0)
    message(FATAL_ERROR "packaging/changelog: unknown month in ${changelog_trailer}")
  endif()
  math(EXPR changelog_month "${changelog_month} + 1")
  if(changelog_month LESS 10)
    set(changelog_month 0${changelog_month})
  endif()
  if(changelog_day LESS 10)
    set(changelog_day 0${changelog_day})
  endif()
  set(PRAXO_MAN_DATE ${changelog_year}-${changelog_month}-${changelog_day})
endif()

# Manual pages, with the version and date filled in and compressed as Debian keeps them.
set(PRAXO_MAN_PAGES)
foreach(page praxo praxo-pool praxo-pic praxo-print)
  configure_file(${CMAKE_SOURCE_DIR}/man/${page}.1 ${CMAKE_BINARY_DIR}/man/${page}.1 @ONLY)
  add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/man/${page}.1.gz
                     COMMAND gzip -9nkf ${CMAKE_BINARY_DIR}/man/${page}.1
                     DEPENDS ${CMAKE_BINARY_DIR}/man/${page}.1 VERBATIM)
  list(APPEND PRAXO_MAN_PAGES ${CMAKE_BINARY_DIR}/man/${page}.1.gz)
endforeach()
add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/packaging/changelog.gz
                   COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/packaging
                   COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_SOURCE_DIR}/packaging/changelog ${CMAKE_BINARY_DIR}/packaging/changelog
                   COMMAND gzip -9nf ${CMAKE_BINARY_DIR}/packaging/changelog
                   DEPENDS ${CMAKE_SOURCE_DIR}/packaging/changelog VERBATIM)
add_custom_target(praxo-docs ALL DEPENDS ${PRAXO_MAN_PAGES} ${CMAKE_BINARY_DIR}/packaging/changelog.gz)
install(FILES ${PRAXO_MAN_PAGES} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES packaging/praxo.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES README.md packaging/copyright ${CMAKE_BINARY_DIR}/packaging/changelog.gz
        DESTINATION ${CMAKE_INSTALL_DOCDIR})

# cpack packs what was built and never builds itself (its "preinstall" step would build
# every target otherwise): the package test runs it beside the other tests.
set(CMAKE_SKIP_INSTALL_ALL_DEPENDENCY ON)
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME praxo)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_RESOURCE_FILE_LICENSE ${CMAKE_SOURCE_DIR}/LICENSE)
set(PRAXO_PACKAGE_MAINTAINER "Praxo developers <praxo@users.noreply.invalid>"
    CACHE STRING "Maintainer field of the Debian package")
set(CPACK_PACKAGE_CONTACT ${PRAXO_PACKAGE_MAINTAINER})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "drill program for the US amateur radio licence examinations")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "Praxo drills the multiple-choice written examinations of the US amateur
radio licence classes (Technician, General, Extra) on an 80 x 25 text
terminal: plain and auto-weighted study, practice tests drawn like the real
examination, study of one area, and written tests printed to PDF.

The current question pools come with it, ready to study; praxo-pool imports
a newly released pool from its PDF. praxo-pic and praxo-print convert
figures and render printed tests.")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION hamradio)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Printed tests are set in DejaVu Sans Mono, loaded from its file.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-dejavu-core")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
include(CPack)
