#!/bin/sh
# The run time started on a project it cannot load, on a display of its own (run under Xvfb), as a
# player starting it from a shortcut would: its message window is found by the game's title,
# pictured and answered with Enter, and the game then ends with status 1, the reason on its error
# output too.
#   unreadable_project_window.sh <program folder> <setup_window_check> <work folder> [picture]
set -u
rm -rf "$3"
mkdir -p "$3/game" "$3/home" || exit 1
programs=$(realpath "$1") check=$(realpath "$2") work=$(realpath "$3")
picture=$(realpath -m "${4:-$work/runtime-unreadable-project.png}")
game=$work/game
mkdir -p "$(dirname "$picture")"
cp "$programs/TFPLAY.exe.dat" "$game/TFPLAY.exe" && chmod +x "$game/TFPLAY.exe" || exit 1
printf '[TFPLAY]\r\nGameTitle=El Faro\r\n' >"$game/TFPLAY.ini"
# A database cut short, as a broken copy or disk would leave it.
printf '\013VudDataBase\001\002' >"$game/TFPLAY.ldb"

cd "$game" || exit 1
# The game's own time limit only keeps a failed answer from leaving it behind.
HOME=$work/home XDG_CONFIG_HOME=$work/home/.config SDL_AUDIODRIVER=dummy \
    TFPLAY_EXIT_AFTER_MS=60000 ./TFPLAY.exe 2>"$work/stderr" &
pid=$!
# The picture is saved as <name>-1.png beside where it is wanted.
"$check" --answer-window "El Faro" "$picture" >/dev/null
answered=$?
[ $answered -eq 0 ] || kill $pid
wait $pid
status=$?
shot="${picture%.png}-1.png"
[ -f "$shot" ] && mv "$shot" "$picture"

ok=0
[ $answered -eq 0 ] || { echo "the message window was not shown and answered"; ok=1; }
[ $status -eq 1 ] || { echo "the game ended with status $status, not 1"; ok=1; }
grep -q '^TFPLAY: No se puede cargar el archivo TFPLAY.ldb: ' "$work/stderr" ||
    { echo "no reason on the error output:"; cat "$work/stderr"; ok=1; }
[ -f "$picture" ] || { echo "no picture of the window"; ok=1; }
[ $ok -eq 0 ] && echo "the message window was shown and the game ended with status 1"
exit $ok
