#!/bin/sh
# By hand, as root, not in CI: a Debian 12 with nothing of ours and only the player baseline
# (debootstrap --variant=minbase plus the desktop client libraries), and a packed game played in
# it. The display is the host's Xvfb, reached through its socket; sound goes to a file through
# SDL's disk driver, so the music can be checked without a sound card.
#   player-machine.sh make  ROOT                     build the machine (needs Debian's archive)
#   player-machine.sh baseline ROOT                  print the sonames it has (player-baseline.txt)
#   player-machine.sh play  ROOT DISK SHOTS [DISPLAY] install, play, walk, uninstall, take pictures
# DISK is a folder made by "tfdata pack --rtp" (Setup.exe, UNLHA32.DLL, Setup.ini, the archive).
# Setup installs the game in the machine into /root/Juegos/<name>; with
# SETUP_KEYS=<build>/tests/setup_window_check its screens are answered with Enter from outside
# (both options ticked) and saved as SHOTS/setup-N.png, and so is the uninstaller's question
# (uninstall-1.png); otherwise a person answers them on the display. The game is then shown at
# its title (title.png), on its map (map.png), and started from the title and walked by
# TFPLAY_KEYS (walk.png); each run's sound (32-bit float samples) lies beside its picture and its
# level is printed. Last the uninstaller from the game's menu entry removes it, and what is left
# of it is listed.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
cmd=${1:-}
root=${2:-}
[ -n "$cmd" ] && [ -n "$root" ] || { sed -n '2,17p' "$0"; exit 2; }

# What a desktop has without installing anything (see player-baseline.txt).
BASELINE="libc6 libstdc++6 libgcc-s1 libx11-6 libx11-xcb1 libxcb1 libxext6 libxrender1 libxcursor1
  libxi6 libxfixes3 libxrandr2 libxss1 libxinerama1 libxxf86vm1 libgl1 libegl1 libasound2 libpulse0
  libfreetype6 libfontconfig1 zlib1g"

in_root() { chroot "$root" /usr/bin/env -i HOME=/root PATH=/usr/sbin:/usr/bin:/sbin:/bin "$@"; }

case $cmd in
make)
  command -v debootstrap >/dev/null || { apt-get update -q && apt-get install -y -q debootstrap; }
  # The mirror this machine's apt already uses; without one, debootstrap's own default.
  mirror=$(sed -n 's/^URIs: *\([^ ]*\).*/\1/p' /etc/apt/sources.list.d/*.sources 2>/dev/null | head -n 1 || true)
  [ -n "$mirror" ] ||
    mirror=$(sed -n 's/^deb \(\[[^]]*\] \)\{0,1\}\([^ ]*\) .*/\2/p' /etc/apt/sources.list 2>/dev/null | head -n 1 || true)
  debootstrap --variant=minbase bookworm "$root" ${mirror:+"$mirror"}
  # shellcheck disable=SC2086
  in_root apt-get install -y -q --no-install-recommends $BASELINE
  in_root apt-get clean
  ;;
baseline)
  (cd "$root" && find lib/x86_64-linux-gnu usr/lib/x86_64-linux-gnu lib64 -name '*.so*' \( -type f -o -type l \) 2>/dev/null) |
    xargs -n1 basename | grep -E '^(lib|ld-).*\.so(\.[0-9]+)?$' | LC_ALL=C sort -u
  ;;
play)
  disk=$3
  shots=$4
  display=${5:-:99}
  mkdir -p "$shots" "$root/tmp/.X11-unix"
  mountpoint -q "$root/tmp/.X11-unix" || mount --bind /tmp/.X11-unix "$root/tmp/.X11-unix"
  mountpoint -q "$root/proc" || mount -t proc proc "$root/proc"
  trap 'cp -r "$root/root/shots/." "$shots/" 2>/dev/null; umount "$root/tmp/.X11-unix" "$root/proc" 2>/dev/null || true' EXIT
  rm -rf "$root/root/disk" "$root/root/shots"
  cp -r "$disk" "$root/root/disk"
  mkdir -p "$root/root/shots"
  # Each run writes its sound (32-bit float samples) beside its picture.
  run() { in_root DISPLAY="$display" SDL_AUDIODRIVER=disk "$@"; }
  echo "== ldd in the machine"
  in_root ldd /root/disk/Setup.exe | sed 's/ (0x.*//'
  in_root ldd /root/disk/Setup.exe | grep "not found" && exit 1
  echo "== Setup"
  # A machine that never saw Setup: its remembered options go too.
  rm -rf "$root/root/Juegos" "$root/root/.local/share/applications/Taleforge Studio" \
    "$root/root/.config/Taleforge"
  if [ -n "${SETUP_KEYS:-}" ]; then
    DISPLAY="$display" "$SETUP_KEYS" --answer "$shots" &
    keys=$!
  fi
  run sh -c 'cd /root/disk && timeout 300 ./Setup.exe' || echo "Setup ended with $?"
  [ -n "${SETUP_KEYS:-}" ] && { wait "$keys" || echo "the answers to Setup did not finish"; }
  game=$(ls -d "$root"/root/Juegos/*/ 2>/dev/null | head -n1 || true)
  echo "== game folder: ${game:-none}"
  [ -n "$game" ] || exit 1
  g=${game#"$root"}
  echo "== ldd TFPLAY.exe in the machine"
  in_root ldd "$g/TFPLAY.exe" | sed 's/ (0x.*//'
  in_root ldd "$g/TFPLAY.exe" | grep "not found" && exit 1
  # From the title to a new game, then three steps up and three left from the start.
  printf '%s\n' '60 decision' '200 up' '230 up' '260 up' '290 left' '320 left' '350 left' >"$root/root/shots/walk.txt"
  for scene in title:ShowTitle:: map:HideTitle:: walk:ShowTitle:/root/shots/walk.txt:8000; do
    name=${scene%%:*} rest=${scene#*:}
    words=${rest%%:*} rest=${rest#*:}
    keyfile=${rest%%:*} at=${rest#*:}
    exit_ms=$((${at:-300} + 1000))
    echo "== $name"
    run sh -c "cd '$g' && SDL_DISKAUDIOFILE=/root/shots/$name.raw TFPLAY_SCREENSHOT=/root/shots/$name.png \
      TFPLAY_SCREENSHOT_MS=${at:-300} TFPLAY_EXIT_AFTER_MS=$((exit_ms > 4000 ? exit_ms : 4000)) \
      TFPLAY_KEYS='$keyfile' ./TFPLAY.exe TestPlay $words Window"
    # Samples are 32-bit floats: their level shows whether the music played.
    od -An -v -f -w4 "$root/root/shots/$name.raw" |
      awk -v n="$name" '{ s += $1 * $1; a = $1 < 0 ? -$1 : $1; if (a > p) p = a; c++ }
        END { printf "%s sound: %d samples, RMS %.4f, peak %.4f\n", n, c, c ? sqrt(s / c) : 0, p }'
  done

  echo "== uninstall"
  menu_in="/root/.local/share/applications/Taleforge Studio/Juegos"
  menu=$root$menu_in
  entry=$(ls "$menu"/Desinstalar*.desktop 2>/dev/null | head -n1 || true)
  registry=/root/.config/Taleforge/registry
  echo "menu entries: $(ls "$menu" 2>/dev/null | tr '\n' ';')"
  echo "registry: $(cd "$root$registry" 2>/dev/null && find . -type f | tr '\n' ' ')"
  [ -n "$entry" ] || { echo "no uninstall entry"; exit 1; }
  # What the menu runs (its quoting is the shell's too).
  exec_line=$(sed -n 's/^Exec=//p' "$entry" | head -n1)
  echo "Exec=$exec_line"
  if [ -n "${SETUP_KEYS:-}" ]; then
    DISPLAY="$display" "$SETUP_KEYS" --answer-window "Are you sure you want to uninstall?" "$shots/uninstall" &
    keys=$!
  fi
  run sh -c "timeout 120 $exec_line" || echo "the uninstaller ended with $?"
  [ -n "${SETUP_KEYS:-}" ] && { wait "$keys" || echo "the answer to the uninstaller did not finish"; }
  for left in "${g%/}" "$menu_in" "${menu_in%/*}" /root/Juegos /root/.local/bin/sweeper.exe; do
    if [ -d "$root$left" ]; then echo "left: $left/ holding: $(ls -A "$root$left" | tr '\n' ' ')"
    elif [ -e "$root$left" ]; then echo "left: $left"; else echo "gone: $left"; fi
  done
  echo "registry: $(cd "$root$registry" 2>/dev/null && find . -type f | tr '\n' ' ')"
  ;;
*)
  sed -n '2,17p' "$0"
  exit 2
  ;;
esac
