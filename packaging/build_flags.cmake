# SPDX-FileCopyrightText: 2026-2027 The kvconfig authors
# SPDX-License-Identifier: MIT
#
# The hardening every build but the sanitizers' gets, with either compiler,
# as Debian's dpkg-buildflags asks for it (hardening=+all): stack protector
# and clash protection, control-flow protection where the target has it,
# fortified C library calls, position-independent programs, and relocations
# resolved at start and made read-only.
include(CheckCXXCompilerFlag)

if(NOT KV_SANITIZE)
  add_compile_options(-fstack-protector-strong -Wformat -Werror=format-security)
  foreach(flag -fstack-clash-protection -fcf-protection)
    string(MAKE_C_IDENTIFIER "KV_HAVE${flag}" have)
    check_cxx_compiler_flag(${flag} ${have})
    if(${have})
      add_compile_options(${flag})
    endif()
  endforeach()
  # The fortified calls need the optimiser: glibc warns and leaves them out
  # without it, and with KV_WERROR that warning would fail the build. Debug
  # compiles with -Og and so keeps them; a Debug build given -O0 does not.
  string(TOUPPER "${CMAKE_BUILD_TYPE}" kv_type)
  if(" ${CMAKE_CXX_FLAGS} ${CMAKE_CXX_FLAGS_${kv_type}} " MATCHES " -O([1-9sgz]|fast) ")
    add_compile_options(-U_FORTIFY_SOURCE -D_FORTIFY_SOURCE=2)
  endif()
  # Position-independent programs; one whose KV_STATIC_PIE property is set
  # is linked static as well (-static-pie), keeping address randomisation.
  add_compile_options(-fPIE)
  add_link_options("$<IF:$<BOOL:$<TARGET_PROPERTY:KV_STATIC_PIE>>,-static-pie,-pie>")
  add_link_options(-Wl,-z,relro -Wl,-z,now)
endif()

# The same sources give the same programs in any folder: the paths in the
# debug information (and so the build IDs) name the source tree as "." and
# the build folder as "build", as Debian's builds map theirs. The build
# folder, often inside the source tree, is the more specific and comes last.
add_compile_options(-ffile-prefix-map=${CMAKE_SOURCE_DIR}=.
                    -ffile-prefix-map=${CMAKE_BINARY_DIR}=build)

# A distribution's build: the C++ runtime and the C library linked
# dynamically, so that their security updates reach the programs, and debug
# information in every build type, for the detached debug symbols package.
if(KV_DISTRIBUTION)
  add_compile_options(-g)
endif()

# The compilers' version strings (.comment) are of no use in an installed
# program; they go from the programs as they are linked, as a distribution's
# strip removes them.
function(kv_drop_comment_section target)
  if(CMAKE_OBJCOPY)
    add_custom_command(TARGET ${target} POST_BUILD
      COMMAND ${CMAKE_OBJCOPY} --remove-section=.comment $<TARGET_FILE:${target}> VERBATIM)
  endif()
endfunction()
