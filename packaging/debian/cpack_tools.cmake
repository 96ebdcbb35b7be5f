# SPDX-FileCopyrightText: 2026-2027 The kvconfig authors
# SPDX-License-Identifier: MIT
#
# Read by cpack before each generator (CPACK_PROJECT_CONFIG_FILE). Without
# dpkg-shlibdeps CPack's DEB generator still makes a package, only with no
# Depends at all, which installs anywhere and then fails to start; without
# file it stops with a message that names neither package. Both are asked
# for here, by their Debian packages.
if(CPACK_GENERATOR STREQUAL "DEB")
  # Only a program that may be run is taken (CPack's own search would take
  # any readable file of the name).
  cmake_policy(PUSH)
  cmake_policy(SET CMP0109 NEW)
  find_program(KV_CPACK_SHLIBDEPS dpkg-shlibdeps)
  find_program(KV_CPACK_FILE file)
  cmake_policy(POP)
  if(NOT KV_CPACK_SHLIBDEPS)
    message(FATAL_ERROR "cpack -G DEB: dpkg-shlibdeps is needed to compute the package's Depends (Debian package dpkg-dev)")
  endif()
  if(NOT KV_CPACK_FILE)
    message(FATAL_ERROR "cpack -G DEB: file is needed to find the programs in the package (Debian package file)")
  endif()
endif()
