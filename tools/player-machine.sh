#!/bin/sh
# By hand, as root, not in CI: a Debian 12 with nothing of ours and only the player baseline
# (debootstrap --variant=minbase plus the desktop client libraries), and a packed game played in
# it. The display is the host's Xvfb, reached through its socket; sound goes to a file through
# SDL's disk driver, so the music can be checked without a sound card.
#   player-machine.sh make  ROOT                     build the machine (needs Debian's archive)
#   player-machine.sh baseline ROOT                  print the sonames it has (player-baseline.txt)
#   player-machine.sh play  ROOT DISK SHOTS [DISPLAY] copy the disk in, install, play, take pictures
# DISK is a folder made by "tfdata pack" (Setup.exe, UNLHA32.DLL, Setup.ini, the archive). Setup
# installs the game in the machine into /root/Taleforge/Juegos/<name>; with
# SETUP_KEYS=<build>/tests/setup_window_check its screens are answered with Enter from outside
# (the offered folder and options), otherwise a person answers them on the display.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
cmd=${1:-}
root=${2:-}
[ -n "$cmd" ] && [ -n "$root" ] || { sed -n '2,9p' "$0"; exit 2; }

# What a desktop has without installing anything (see player-baseline.txt).
BASELINE="libc6 libstdc++6 libgcc-s1 libx11-6 libx11-xcb1 libxcb1 libxext6 libxrender1 libxcursor1
  libxi6 libxfixes3 libxrandr2 libxss1 libxinerama1 libxxf86vm1 libgl1 libegl1 libasound2 libpulse0
  libfreetype6 libfontconfig1 zlib1g"

in_root() { chroot "$root" /usr/bin/env -i HOME=/root PATH=/usr/sbin:/usr/bin:/sbin:/bin "$@"; }

case $cmd in
make)
  command -v debootstrap >/dev/null || { apt-get update -q && apt-get install -y -q debootstrap; }
  debootstrap --variant=minbase bookworm "$root" http://deb.debian.org/debian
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
  trap 'umount "$root/tmp/.X11-unix" "$root/proc" 2>/dev/null || true' EXIT
  rm -rf "$root/root/disk" "$root/root/shots"
  cp -r "$disk" "$root/root/disk"
  mkdir -p "$root/root/shots"
  # Each run writes its sound (32-bit float samples) beside its picture.
  run() { in_root DISPLAY="$display" SDL_AUDIODRIVER=disk "$@"; }
  echo "== ldd in the machine"
  in_root ldd /root/disk/Setup.exe | sed 's/ (0x.*//'
  in_root ldd /root/disk/Setup.exe | grep "not found" && exit 1
  echo "== Setup"
  rm -rf "$root/root/Taleforge/Juegos"
  if [ -n "${SETUP_KEYS:-}" ]; then
    DISPLAY="$display" "$SETUP_KEYS" --answer &
    keys=$!
  fi
  run sh -c 'cd /root/disk && timeout 300 ./Setup.exe' || echo "Setup ended with $?"
  [ -n "${SETUP_KEYS:-}" ] && { wait "$keys" || echo "the answers to Setup did not finish"; }
  game=$(ls -d "$root"/root/Taleforge/Juegos/*/ 2>/dev/null | head -n1 || true)
  echo "== game folder: ${game:-none}"
  if [ -n "$game" ]; then
    g=${game#"$root"}
    echo "== ldd TFPLAY.exe in the machine"
    in_root ldd "$g/TFPLAY.exe" | sed 's/ (0x.*//'
    in_root ldd "$g/TFPLAY.exe" | grep "not found" && exit 1
    chmod +x "$game/TFPLAY.exe"
    for scene in title:ShowTitle map:HideTitle; do
      run sh -c "cd '$g' && SDL_DISKAUDIOFILE=/root/shots/${scene%%:*}.raw TFPLAY_SCREENSHOT=/root/shots/${scene%%:*}.png \
        TFPLAY_EXIT_AFTER_MS=4000 ./TFPLAY.exe TestPlay ${scene#*:} Window"
    done
  fi
  cp -r "$root/root/shots/." "$shots/"
  ;;
*)
  sed -n '2,9p' "$0"
  exit 2
  ;;
esac
