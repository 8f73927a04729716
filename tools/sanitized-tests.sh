#!/usr/bin/env bash
# Builds with AddressSanitizer and UndefinedBehaviorSanitizer into build-asan/, then runs the tests
# there and every fuzz target once over each of its seeds. A memory error, a leak of our own or
# undefined behaviour stops the test it happens in and fails it.
#   bash tools/sanitized-tests.sh          the programs below and every fuzz target (CI runs this)
#   bash tools/sanitized-tests.sh --all    the whole suite
set -euo pipefail
cd "$(dirname "$0")/.."

# The layers below the widgets, tfdata, the platform layer, the run time and its player UI, the
# standard run-time package, Setup and Sweeper, the form controls, the pickers, the script list,
# the sound pickers, the chip selector, the map editor, the document and the shell: the whole suite.
TESTS=(
  test_storage test_tfdata test_script test_runtime_logic
  test_images_sheet test_images_png test_images_png_suite test_images_codecs test_images_qt
  test_archiver test_archiver_dll
  test_platform test_runtime test_runtime_scenes test_playerui test_rtp test_installer
  test_controls test_pickers test_material test_material_core test_events test_database
  test_sound_midi test_sound_wave test_sound_coordinator test_sound_output test_sound_pickers
  ChipSelectorTest
  AreaTest EDMapEncountTest EDMapTest MapEditorPaintCommandTest MapEditorTest MapPaintTest MapShiftTest
  EventManagerTest MapShipPosTest
  test_mapedit_golden test_mapedit_render test_mapedit_tiles test_mapedit_undo test_mapedit_viewer
  test_document test_shell test_mainunit test_maptree test_maptree_dialogs test_testplay test_testplay_main test_battletest
  test_projectpack test_projectpack_main test_installer_nounlha test_samples
)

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
if [ "${1:-}" = "--all" ]; then
  cmake --build build-asan -j"$(nproc)"
  only=()
else
  mapfile -t fuzzers < <(ninja -C build-asan -t targets all | sed -n 's|^fuzz/\(fuzz_[A-Za-z0-9_]*\): .*|\1|p')
  cmake --build build-asan -j"$(nproc)" --target "${TESTS[@]}" "${fuzzers[@]}"
  only=(-R "^($(IFS='|'; echo "${TESTS[*]}"))\\.|^fuzz_replay\\.")
fi
echo "== Sanitized tests and fuzz seed replay: a failing test's output below holds the sanitizer's"
echo "   report (look for 'ERROR: AddressSanitizer', 'ERROR: LeakSanitizer' or 'runtime error:')"
ctest --test-dir build-asan --output-on-failure -j"$(nproc)" "${only[@]}"
