#!/usr/bin/env bash
# Sets up a fresh Debian 12 machine for Taleforge Studio and builds everything into build/.
# Installs only the packages that are missing, then configures and builds with ccache.
set -euo pipefail
cd "$(dirname "$0")/.."

PACKAGES=(
  build-essential cmake ninja-build ccache pkg-config
  qt6-base-dev qt6-base-dev-tools qt6-translations-l10n libgl-dev zlib1g-dev
  libsdl2-dev libfluidsynth-dev timgm6mb-soundfont libsndfile1-dev libmpg123-dev
  libgtest-dev libgmock-dev libbenchmark-dev fonts-dejavu-core libfreetype-dev
  xvfb xauth libxtst-dev lhasa libarchive-tools desktop-file-utils debootstrap
  clang lld llvm libclang-rt-14-dev python3 emscripten chromium
)

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done
if [ ${#missing[@]} -gt 0 ]; then
  SUDO=""
  [ "$(id -u)" -ne 0 ] && SUDO=sudo
  echo "Installing: ${missing[*]}"
  $SUDO apt-get -o DPkg::Lock::Timeout=600 update -q
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get -o DPkg::Lock::Timeout=600 install -y -q "${missing[@]}"
fi

export CCACHE_BASEDIR="$PWD"
export CCACHE_NOHASHDIR=true
export CCACHE_MAXSIZE=${CCACHE_MAXSIZE:-5G}
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j"$(nproc)"
