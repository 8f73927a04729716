#!/bin/sh
# A game as a player gets it: the sample project made like the editor makes a new one, packed with
# "tfdata pack", its archive extracted into a game folder as Setup does, and then every
# player-side program checked with check-player-libs.sh (a library neither in the game folder nor
# in the baseline fails, with its name). The uninstaller is checked where Setup leaves it, in
# ~/.local/bin, with no game folder beside it. Everything happens in a temporary folder.
#   check-packed-game.sh BUILD_DIR [PROGRAM_ON_DISK...]
# PROGRAM_ON_DISK are extra file names on the disk to check as well (e.g. Setup.exe).
set -eu
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "$1" && pwd)
shift
work=$(mktemp -d "${TMPDIR:-/tmp}/tf-packed-game.XXXXXX")
trap 'rm -rf "$work"' EXIT
export HOME="$work/home" XDG_CONFIG_HOME="$work/config" TMPDIR="$work/tmp"
mkdir -p "$HOME" "$TMPDIR" "$XDG_CONFIG_HOME/Taleforge/registry/user/Software/Corvel"
printf '[Values]\nRuntimePackagePath=%s\n' "$build/bin/RTP" \
  > "$XDG_CONFIG_HOME/Taleforge/registry/user/Software/Corvel/Taleforge.ini"

"$build/tests/runtime_sample_project" "$work/Pradera" "$build/bin"
mkdir "$work/disk"
"$build/bin/tfdata" pack "$work/Pradera" "$work/disk" >/dev/null
mkdir "$work/game"
"$build/bin/tflha" x "$work/disk/Pradera.lzh" "$work/game" >/dev/null

for f in lib/soundfont.sf2 lib/soundfont-LICENSE.txt lib/DejaVuSans.ttf lib/DejaVu-LICENSE.txt; do
  [ -f "$work/game/$f" ] || { echo "el juego instalado no lleva $f"; exit 1; }
done
mkdir -p "$HOME/.local/bin"
cp "$build/installer/sweeper.exe" "$HOME/.local/bin/sweeper.exe"
set -- "$work/game/TFPLAY.exe" "$work/disk/UNLHA32.DLL" "$HOME/.local/bin/sweeper.exe" \
  $(for p in "$@"; do echo "$work/disk/$p"; done)
"$here/check-player-libs.sh" "$work/game" "$@"
echo "bibliotecas del jugador: correcto"
