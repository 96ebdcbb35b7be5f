# SPDX-FileCopyrightText: 2026-2027 The kvconfig authors
# SPDX-License-Identifier: MIT
#
# Run by CPack after it made the packages (CPACK_POST_BUILD_SCRIPTS). The
# debug symbols package of CMake 3.25 lists its files in md5sums by the
# absolute paths of CPack's staging folder, which dpkg --verify and debsums
# cannot check, leaves the .debug files executable and has no documents.
# It is rebuilt here as Debian's own debug packages are: md5sums by package
# paths, the .debug files 0644, and its doc folder a link to the package's.
foreach(package IN LISTS CPACK_PACKAGE_FILES)
  if(NOT package MATCHES "-dbgsym_[^/]*\\.ddeb$")
    continue()
  endif()
  set(root ${CPACK_TOPLEVEL_DIRECTORY}/repair-dbgsym)
  file(REMOVE_RECURSE ${root})
  execute_process(COMMAND dpkg-deb -R ${package} ${root} COMMAND_ERROR_IS_FATAL ANY)
  file(GLOB_RECURSE debug_files RELATIVE ${root} ${root}/usr/lib/debug/*)
  list(SORT debug_files)
  set(sums "")
  foreach(file IN LISTS debug_files)
    file(CHMOD ${root}/${file} PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
    file(MD5 ${root}/${file} sum)
    string(APPEND sums "${sum}  ${file}\n")
  endforeach()
  file(WRITE ${root}/DEBIAN/md5sums "${sums}")
  file(MAKE_DIRECTORY ${root}/usr/share/doc)
  string(REGEX REPLACE "^.*/([^/_]+)-dbgsym_[^/]*$" "\\1" main_package ${package})
  file(CREATE_LINK ${main_package} ${root}/usr/share/doc/${main_package}-dbgsym SYMBOLIC)
  # The same bytes from the same build: every time is the one that
  # SOURCE_DATE_EPOCH gives, where it is set.
  if(DEFINED ENV{SOURCE_DATE_EPOCH})
    execute_process(COMMAND find ${root} -exec touch -h -d @$ENV{SOURCE_DATE_EPOCH} {} +
      COMMAND_ERROR_IS_FATAL ANY)
  endif()
  execute_process(COMMAND dpkg-deb --root-owner-group -Zxz -b ${root} ${package}
    OUTPUT_QUIET COMMAND_ERROR_IS_FATAL ANY)
  file(REMOVE_RECURSE ${root})
endforeach()
