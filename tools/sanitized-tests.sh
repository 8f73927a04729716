#!/usr/bin/env bash
# Builds everything with AddressSanitizer and UndefinedBehaviorSanitizer into build-asan/, then runs
# the tests there and every fuzz target once over each of its seeds. A memory error, a leak of our
# own or undefined behaviour stops the test it happens in and fails it.
set -euo pipefail
cd "$(dirname "$0")/.."

export CCACHE_BASEDIR="$PWD"
export CCACHE_NOHASHDIR=true
export CCACHE_MAXSIZE=${CCACHE_MAXSIZE:-5G}
# -O1 and line tables only: quick to build and link, still exact file:line in every report.
CC=clang CXX=clang++ cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_C_FLAGS_RELWITHDEBINFO="-O1 -gline-tables-only -DNDEBUG" \
  -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -gline-tables-only -DNDEBUG" \
  -DCMAKE_EXE_LINKER_FLAGS=-fuse-ld=lld -DCMAKE_SHARED_LINKER_FLAGS=-fuse-ld=lld \
  -DTF_SANITIZE=ON -DTF_BENCH=OFF >/dev/null
echo "== Sanitized build (AddressSanitizer, UndefinedBehaviorSanitizer) in build-asan/"
cmake --build build-asan -j"$(nproc)"
echo "== Sanitized tests and fuzz seed replay: a failing test's output below holds the sanitizer's"
echo "   report (look for 'ERROR: AddressSanitizer', 'ERROR: LeakSanitizer' or 'runtime error:')"
ctest --test-dir build-asan --output-on-failure -j"$(nproc)"
