#!/bin/sh
# Copies into DEST every shared library the given programs load (as ldd resolves them) that is
# not in the player baseline (player-baseline.txt beside this script), under its soname, so a
# game folder's lib/ holds what a player's machine lacks, with the licences in lib/licenses/. The programs find them through their
# run path $ORIGIN/lib.
#   carry-player-libs.sh DEST PROGRAM...
set -eu
here=$(cd "$(dirname "$0")" && pwd)
baseline="$here/player-baseline.txt"
[ $# -ge 2 ] || { echo "uso: $0 DESTINO PROGRAMA..." >&2; exit 2; }
dest=$1
shift
mkdir -p "$dest"
for program in "$@"; do
  ldd "$program" | while read -r name arrow path rest; do
    # "name => /path (addr)", "/lib64/ld-linux... (addr)" or "linux-vdso.so.1 (addr)"
    [ "$arrow" = "=>" ] || continue
    case "$path" in /*) ;; *) echo "$program: no se encuentra $name" >&2; exit 1 ;; esac
    grep -qxF "$name" "$baseline" && continue
    # Already carried (ldd then resolves into DEST itself).
    [ "$(readlink -f "$path")" = "$(readlink -f "$dest/$name" 2>/dev/null || true)" ] && continue
    cp -L "$path" "$dest/$name.tmp" && mv -f "$dest/$name.tmp" "$dest/$name"
    # Each library goes with its package's licence terms.
    pkg=$(dpkg -S "$(readlink -f "$path")" 2>/dev/null | head -n1 | cut -d: -f1 || true)
    if [ -n "$pkg" ] && [ -f "/usr/share/doc/$pkg/copyright" ]; then
      mkdir -p "$dest/licenses"
      cp "/usr/share/doc/$pkg/copyright" "$dest/licenses/$pkg.txt"
    fi
  done
done
