# SPDX-FileCopyrightText: 2026-2027 The kvconfig authors
# SPDX-License-Identifier: MIT
#
# cpack -G DEB in a build folder: one Debian package of what cmake --install
# puts in place, Depends computed from the shared libraries the programs link
# (dpkg-shlibdeps), with the documents Debian wants of every package: the
# licence as a machine-readable copyright file and a changelog. With
# KV_DISTRIBUTION the programs keep their debug information until CPack
# moves it into the detached debug symbols package (kvconfig-dbgsym, a
# .ddeb); without it they are stripped.

# The package's maintainer, "Name <address>": a packager gives their own
# (-DKV_MAINTAINER=...). The default is the project's, at a domain that is
# reserved for that use and can never reach a stranger.
set(KV_MAINTAINER "The kvconfig authors <kvconfig-maintainers@example.org>" CACHE STRING
  "The Debian package's maintainer, as Name <user@host>")
if(NOT KV_MAINTAINER MATCHES "^[^<>@]*[^<>@ ] <[^<>@ ]+@[^<>@ ]+\\.[^<>@ ]+>$")
  message(FATAL_ERROR "KV_MAINTAINER must read Name <user@host.domain>, not \"${KV_MAINTAINER}\"")
endif()

set(kv_doc ${CMAKE_BINARY_DIR}/doc)
# The copyright file in Debian's machine-readable form, its licence text the
# LICENSE file's, indented, blank lines written as " .".
file(READ ${CMAKE_SOURCE_DIR}/LICENSE kv_license)
string(REGEX REPLACE "^MIT License\n\n[^\n]*\n\n" "" kv_license "${kv_license}")
string(REGEX REPLACE "\n$" "" kv_license "${kv_license}")
string(REPLACE "\n\n" "\n.\n" kv_license "${kv_license}")
string(REPLACE "\n" "\n " kv_license " ${kv_license}")
file(CONFIGURE OUTPUT ${kv_doc}/copyright CONTENT
"Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/
Upstream-Name: kvconfig
Upstream-Contact: ${KV_MAINTAINER}

Files: *
Copyright: 2026-2027 The kvconfig authors
License: MIT

License: MIT
${kv_license}
")
configure_file(${CMAKE_CURRENT_LIST_DIR}/debian/changelog.in ${kv_doc}/changelog @ONLY)
add_custom_command(OUTPUT ${kv_doc}/changelog.gz
  COMMAND ${KV_GZIP} -9nkf ${kv_doc}/changelog
  DEPENDS ${kv_doc}/changelog VERBATIM)
add_custom_target(package-documents ALL DEPENDS ${kv_doc}/changelog.gz)
install(FILES ${kv_doc}/copyright ${kv_doc}/changelog.gz DESTINATION ${CMAKE_INSTALL_DOCDIR})
# A static kvlauncher (the default build's) is a position-independent
# program without NEEDED entries, which lintian takes for a shared library
# that names none; the override says it is meant so.
get_target_property(kv_launcher_static kvlauncher KV_STATIC_PIE)
if(kv_launcher_static)
  install(FILES ${CMAKE_CURRENT_LIST_DIR}/debian/lintian-overrides
    DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides RENAME kvconfig)
endif()

set(CPACK_PACKAGE_NAME kvconfig)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "${KV_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "configuration and launcher for a 3D drafting package")
set(CPACK_PACKAGE_DESCRIPTION "\
kvconfig edits the drafting package's configuration (KVCONFIG.FIL) through
menus, or prints, checks, sets and compares it from the command line, for
scripts and for many machines at once (JSON in and out).
kvlauncher loads the two configured device driver files and runs the
package's main program.
A demo package and a stand-in for the main program are included.")
# The package installs under /usr; the paths the programs and the manual
# pages name are those of CMAKE_INSTALL_PREFIX, which a package build sets
# to /usr as well.
if(NOT CMAKE_INSTALL_PREFIX STREQUAL "/usr")
  message(STATUS "cpack -G DEB: configure with -DCMAKE_INSTALL_PREFIX=/usr for a package whose paths agree")
endif()
set(CPACK_PACKAGE_INSTALL_DIRECTORY /usr)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
if(KV_DISTRIBUTION)
  set(CPACK_STRIP_FILES OFF)
  set(CPACK_DEBIAN_DEBUGINFO_PACKAGE ON)
  set(CPACK_POST_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/debian/repair_dbgsym.cmake)
else()
  set(CPACK_STRIP_FILES ON)
endif()
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_PROJECT_CONFIG_FILE ${CMAKE_CURRENT_LIST_DIR}/debian/cpack_tools.cmake)
include(CPack)
