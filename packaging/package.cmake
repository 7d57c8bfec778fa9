# What `cmake --install` puts beside the programs, and the Debian packages (cpack -G DEB):
# praxo, what a learner needs (the program, praxo-print, the pools and figures, their
# manual pages, the desktop entry and AppStream data), and praxo-tools, praxo-pool and
# praxo-pic with theirs, whose PDF and OCR libraries only an author rebuilding a pool needs.

# The data directory: every pool, figure and picture file at the top of data/, so that a
# pool added there needs no change here. Its sources (src/, releases/, figures-src/)
# stay in the checkout.
file(GLOB PRAXO_DATA_FILES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/data/*)
list(FILTER PRAXO_DATA_FILES INCLUDE REGEX "\\.([qQ][dD][bBxX]|[eE][dD][bBxX]|[pP][iI][cC]|[pP][nN][gG])$")
install(FILES ${PRAXO_DATA_FILES} DESTINATION ${CMAKE_INSTALL_DATADIR}/praxo)

# The date of the changelog's top entry (the release's), as the calendar day written there.
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/packaging/changelog)
file(STRINGS ${CMAKE_SOURCE_DIR}/packaging/changelog changelog_trailers REGEX "^ -- ")
list(GET changelog_trailers 0 changelog_trailer)
if(NOT changelog_trailer MATCHES ">  [A-Z][a-z][a-z], ([0-9]+) ([A-Z][a-z][a-z]) ([0-9][0-9][0-9][0-9]) ")
  message(FATAL_ERROR "packaging/changelog: no date in its top entry's trailer: ${changelog_trailer}")
endif()
set(changelog_day ${CMAKE_MATCH_1})
set(changelog_year ${CMAKE_MATCH_3})
set(changelog_months Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec)
list(FIND changelog_months ${CMAKE_MATCH_2} changelog_month)
if(changelog_month LESS 0)
  message(FATAL_ERROR "packaging/changelog: unknown month in ${changelog_trailer}")
endif()
math(EXPR changelog_month "${changelog_month} + 1")
if(changelog_month LESS 10)
  set(changelog_month 0${changelog_month})
endif()
string(LENGTH ${changelog_day} changelog_day_digits)
if(changelog_day_digits EQUAL 1)
  set(changelog_day 0${changelog_day})
endif()
set(PRAXO_RELEASE_DATE ${changelog_year}-${changelog_month}-${changelog_day})

# The date the manual pages carry: SOURCE_DATE_EPOCH where a reproducible build sets it
# (string(TIMESTAMP) honours it), else the release's; never the time of the build, so the
# same source gives the same pages.
if(DEFINED ENV{SOURCE_DATE_EPOCH})
  string(TIMESTAMP PRAXO_MAN_DATE "%Y-%m-%d" UTC)
else()
  set(PRAXO_MAN_DATE ${PRAXO_RELEASE_DATE})
endif()

# Manual pages, with the version and date filled in and compressed as Debian keeps them.
set(PRAXO_MAN_PAGES_praxo praxo praxo-print)
set(PRAXO_MAN_PAGES_praxo-tools praxo-pool praxo-pic)
set(PRAXO_MAN_FILES)
foreach(component praxo praxo-tools)
  set(component_pages)
  foreach(page IN LISTS PRAXO_MAN_PAGES_${component})
    configure_file(${CMAKE_SOURCE_DIR}/man/${page}.1 ${CMAKE_BINARY_DIR}/man/${page}.1 @ONLY)
    add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/man/${page}.1.gz
                       COMMAND gzip -9nkf ${CMAKE_BINARY_DIR}/man/${page}.1
                       DEPENDS ${CMAKE_BINARY_DIR}/man/${page}.1 VERBATIM)
    list(APPEND component_pages ${CMAKE_BINARY_DIR}/man/${page}.1.gz)
  endforeach()
  install(FILES ${component_pages} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1 COMPONENT ${component})
  list(APPEND PRAXO_MAN_FILES ${component_pages})
endforeach()
add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/packaging/changelog.gz
                   COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/packaging
                   COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_SOURCE_DIR}/packaging/changelog ${CMAKE_BINARY_DIR}/packaging/changelog
                   COMMAND gzip -9nf ${CMAKE_BINARY_DIR}/packaging/changelog
                   DEPENDS ${CMAKE_SOURCE_DIR}/packaging/changelog VERBATIM)
add_custom_target(praxo-docs ALL DEPENDS ${PRAXO_MAN_FILES} ${CMAKE_BINARY_DIR}/packaging/changelog.gz)
install(FILES packaging/praxo.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES README.md packaging/copyright ${CMAKE_BINARY_DIR}/packaging/changelog.gz
        DESTINATION ${CMAKE_INSTALL_DOCDIR})
# Every Debian package carries its own copyright and changelog.
install(FILES packaging/copyright ${CMAKE_BINARY_DIR}/packaging/changelog.gz
        DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/praxo-tools COMPONENT praxo-tools)

# AppStream metadata, so that software centres list the program; its release is the
# changelog's top entry.
set(PRAXO_APPSTREAM_ID "invalid.noreply.users.praxo"
    CACHE STRING "AppStream component id (a reverse domain name the distributor holds)")
configure_file(${CMAKE_SOURCE_DIR}/packaging/praxo.metainfo.xml
               ${CMAKE_BINARY_DIR}/packaging/${PRAXO_APPSTREAM_ID}.metainfo.xml @ONLY)
install(FILES ${CMAKE_BINARY_DIR}/packaging/${PRAXO_APPSTREAM_ID}.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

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
    CACHE STRING "Maintainer field of the Debian packages")
set(CPACK_PACKAGE_CONTACT ${PRAXO_PACKAGE_MAINTAINER})
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL praxo praxo-tools)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION hamradio)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# Each package's Depends from the shared libraries of its own programs.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
# Each description's first line is its package's summary (no CPACK_PACKAGE_DESCRIPTION_SUMMARY,
# which cpack would put before both).
set(CPACK_DEBIAN_PRAXO_PACKAGE_NAME praxo)
set(CPACK_DEBIAN_PRAXO_DESCRIPTION
    "drill program for the US amateur radio licence examinations
Praxo drills the multiple-choice written examinations of the US amateur
radio licence classes (Technician, General, Extra) on an 80 x 25 text
terminal: plain and auto-weighted study, practice tests drawn like the real
examination, study of one area, review of the questions that fall due,
an exam day practice, progress and the chance of passing, and written tests
printed to PDF.

The current question pools come with it, ready to study. The tools that
import a newly released pool from its PDF are in praxo-tools.")
set(CPACK_DEBIAN_PRAXO-TOOLS_PACKAGE_NAME praxo-tools)
set(CPACK_DEBIAN_PRAXO-TOOLS_DESCRIPTION
    "pool importer and picture tool for the praxo exam drill program
praxo-pool imports a newly released US amateur radio question pool from its
PDF (with OCR of the figure captions) into a pool of praxo, and checks
pools; praxo-pic converts figures between PNG drawings and picture files.

Only an author rebuilding a pool needs them: praxo itself comes with the
current pools.")
set(CPACK_DEBIAN_PRAXO-TOOLS_PACKAGE_DEPENDS "praxo (= ${PROJECT_VERSION})")
# praxo-pool, praxo-pic and their manual pages were in praxo up to 0.1.0.
set(CPACK_DEBIAN_PRAXO-TOOLS_PACKAGE_BREAKS "praxo (<< 0.2.0)")
set(CPACK_DEBIAN_PRAXO-TOOLS_PACKAGE_REPLACES "praxo (<< 0.2.0)")
include(CPack)
