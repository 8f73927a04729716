#!/usr/bin/env bash
# Builds the browser run time (web/) with emscripten into BUILD (default build-web/) and copies
# TFPLAY.js and TFPLAY.wasm into OUT (default the program folder's web/, build/bin/web).
#   tools/build-web.sh [BUILD [OUT]]
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${1:-$root/build-web}"
out="${2:-$root/build/bin/web}"
if ! command -v emcmake >/dev/null; then
  echo "build-web: emscripten is not installed (apt-get install emscripten)" >&2
  exit 1
fi
# Its JavaScript optimiser needs Debian's acorn, which another Node.js does not look for.
export NODE_PATH="${NODE_PATH:+$NODE_PATH:}/usr/share/nodejs"
export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$root}" CCACHE_NOHASHDIR=true
# Debian's emscripten keeps its cache under /usr/share; a user without write access there gets
# a copy of its own.
if [ ! -w /usr/share/emscripten/cache ] && [ -z "${EM_CACHE:-}" ]; then
  export EM_CACHE="$HOME/.cache/emscripten"
  [ -d "$EM_CACHE" ] || cp -r /usr/share/emscripten/cache "$EM_CACHE"
fi
[ -f "$build/CMakeCache.txt" ] || emcmake cmake -S "$root/web" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" -j"${TF_WEB_JOBS:-2}"
mkdir -p "$out"
cp "$build/TFPLAY.js" "$build/TFPLAY.wasm" "$root/web/index.html" "$out/"
