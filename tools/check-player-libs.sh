#!/bin/sh
# Checks a game folder (packed and installed) the way a player's machine would load it: for each
# player-side program given, every library ldd resolves must lie inside the game folder or be
# named in player-baseline.txt. Prints each offending library and fails.
#   check-player-libs.sh GAME_FOLDER PROGRAM...
set -u
here=$(cd "$(dirname "$0")" && pwd)
baseline="$here/player-baseline.txt"
[ $# -ge 2 ] || { echo "uso: $0 CARPETA_DEL_JUEGO PROGRAMA..." >&2; exit 2; }
game=$(readlink -f "$1")
shift
status=0
for program in "$@"; do
  if [ ! -f "$program" ]; then
    echo "FALTA $program"
    status=1
    continue
  fi
  out=$(ldd "$program" 2>&1) || { echo "FALLO ldd $program: $out"; status=1; continue; }
  bad=$(printf '%s\n' "$out" | while read -r name arrow path rest; do
    [ "$arrow" = "=>" ] || continue
    case "$path" in
      /*) ;;
      *) echo "$name (no encontrada)"; continue ;;
    esac
    case "$(readlink -f "$path")" in "$game"/*) continue ;; esac
    grep -qxF "$name" "$baseline" || echo "$name ($path)"
  done)
  if [ -n "$bad" ]; then
    printf '%s\n' "$bad" | sed "s|^|$program: fuera de la carpeta del juego y de la base: |"
    status=1
  fi
done
exit $status
