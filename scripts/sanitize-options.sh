# SPDX-FileCopyrightText: 2026-2027 The kvconfig authors
# SPDX-License-Identifier: MIT

# shellcheck shell=bash
# shellcheck disable=SC2034 # KV_SANITIZE_OPTIONS is for the scripts that source this
# Sourced by test.sh and fuzz.sh: the one clang build whose objects serve
# both the sanitizer tests and the fuzz targets, so nothing is compiled twice.
# Line tables are all the sanitizers' reports need, and cost far less to
# compile than full debug information.
KV_SANITIZE_OPTIONS=(-DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=Debug
  -DCMAKE_CXX_FLAGS_DEBUG=-gline-tables-only -DKV_SANITIZE=ON -DKV_FUZZ=ON -UKV_TESTS
  -DBUILD_TESTING=ON -DKV_WERROR=ON)
