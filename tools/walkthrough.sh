#!/bin/sh
# Walks the newcomer's road through the real program on a real X server, the
# way a user would, with keys and clicks (xdotool), and takes the pictures
# for the README and the help pages on the way. Run it through
# `./tvillo walkthrough`, which builds the program and installs what this needs.
#
#   tools/walkthrough.sh PROGRAM [PICTURE-FOLDER]
#
# Everything happens in /tmp/nybegynder (home, data folder, sources, backup)
# on display :77; nothing of the user's own is touched.
set -eu

program=$(realpath "$1")
shots=$(realpath -m "${2:-resources/Program/Struktur/Tvillo/Billeder}")
# a name no other folder in /tmp starts like, so typing it in the tree finds it at once
T=/tmp/nybegynder
display=:77
failures=0

step() { printf '\n== %s\n' "$*"; }
check() { # check TEXT COMMAND...
    what=$1; shift
    if "$@"; then echo "ok: $what"; else echo "FAILED: $what"; failures=$((failures + 1)); fi
}

# shellcheck disable=SC2317  # run by the trap below
cleanup() {
    [ -n "${app:-}" ] && kill "$app" 2>/dev/null
    [ -n "${wm:-}" ] && kill "$wm" 2>/dev/null
    [ -n "${xvfb:-}" ] && kill "$xvfb" 2>/dev/null
    wait 2>/dev/null || true
}
trap cleanup EXIT INT TERM

# --- a home of its own, two sets of sources and an empty destination
rm -rf "$T"
mkdir -p "$T/home" "$T/run" "$T/Backup" "$shots"
chmod 700 "$T/run"
export HOME="$T/home" XDG_DATA_HOME="$T/home/.local/share" XDG_CONFIG_HOME="$T/home/.config"
export XDG_CACHE_HOME="$T/home/.cache" XDG_RUNTIME_DIR="$T/run" DISPLAY=$display
export QTWEBENGINE_DISABLE_SANDBOX=1 LANG=da_DK.UTF-8 LANGUAGE=da
unset DBUS_SESSION_BUS_ADDRESS SESSION_MANAGER 2>/dev/null || true
K="$T/Kilder"
mkdir -p "$K/Dokumenter/Breve" "$K/Dokumenter/Arkiv" "$K/Billeder/Sommer" "$K/Musik/Jazz"
printf 'Kære Anna\r\nTak for sidst.\r\n' > "$K/Dokumenter/Breve/anna.txt"
printf 'Husleje 6500\nEl 450\n' > "$K/Dokumenter/budget.txt"
printf 'Husk at tage backup.\n' > "$K/Dokumenter/noter.txt"
# enough files that the copy lasts long enough to be seen
i=0
while [ $i -lt 50 ]; do
    mkdir -p "$K/Dokumenter/Arkiv/$i"
    head -c $((400 * 4096)) /dev/urandom | split -b 4096 -a 3 - "$K/Dokumenter/Arkiv/$i/bilag-"
    i=$((i + 1))
done
head -c 3000000 /dev/urandom > "$K/Billeder/Sommer/strand.jpg"
head -c 600000000 /dev/zero > "$K/Billeder/Sommer/film.mp4"
head -c 2000000 /dev/urandom > "$K/Billeder/familie.jpg"
head -c 4000000 /dev/urandom > "$K/Musik/Jazz/blue-in-green.flac"
find "$K" -exec touch -d '2026-11-01 12:00' {} +

# --- a desktop: Xvfb, a window manager and the program
Xvfb $display -screen 0 1366x768x24 -nolisten tcp > "$T/xvfb.log" 2>&1 &
xvfb=$!
for _ in 1 2 3 4 5 6 7 8 9 10; do xdpyinfo > /dev/null 2>&1 && break; sleep 0.3; done
openbox > "$T/openbox.log" 2>&1 &
wm=$!
sleep 1
"$program" > "$T/tvillo.log" 2>&1 &
app=$!
# the first-run road's own user folders, in the home folder where the editor opens
# (none named as a source folder below: typing a name in the tree finds the next row of that name)
mkdir -p "$HOME/Dokumenter/Breve" "$HOME/Skrivebord" "$HOME/Hentet"
printf 'Kære Anna\r\nTak for sidst.\r\n' > "$HOME/Dokumenter/Breve/anna.txt"
printf 'Husk at tage backup.\n' > "$HOME/Dokumenter/noter.txt"

# waitfor NAME-PATTERN: the id of the visible window whose title matches
waitfor() {
    for _ in $(seq 1 60); do
        id=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | tail -1) || true
        [ -n "$id" ] && { echo "$id"; return 0; }
        sleep 0.25
    done
    echo "no window \"$1\"" >&2
    return 1
}
# whole screen, or one window with its frame; cut from the screen, so that
# windows in front of it (the progress window) are in the picture too
shot() {
    import -window root "$shots/$1.png"
    if [ $# -gt 1 ]; then
        frame=$(xwininfo -tree -id "$2" 2>/dev/null | awk '/Parent window id/ {print $4}')
        geometry=$(xwininfo -id "$frame" 2>/dev/null | awk '
            /Absolute upper-left X/ {x = $NF} /Absolute upper-left Y/ {y = $NF}
            /Width:/ {w = $NF} /Height:/ {h = $NF} END {printf "%dx%d+%d+%d", w, h, x, y}')
        convert "$shots/$1.png" -crop "$geometry" +repage "$shots/$1.png"
    fi
    echo "screenshot: $shots/$1.png"
}
settle() { sleep "${1:-0.6}"; }
# the progress window of a copy: until it shows (up to 10 s), until it is gone (up to 60 s)
progressShown() {
    for _ in $(seq 1 200); do
        [ -n "$(xdotool search --onlyvisible --name '^Kopierer$' 2>/dev/null)" ] && return
        sleep 0.05
    done
}
progressGone() {
    for _ in $(seq 1 240); do
        [ -z "$(xdotool search --onlyvisible --name '^Kopierer$' 2>/dev/null)" ] && return
        sleep 0.25
    done
}
type_slowly() { xdotool type --delay 70 "$1"; settle 0.4; }
# the program's own message boxes carry the caption "Tvillo" and close on Enter
answer() { settle 0.5; xdotool key Return; settle; }

main=$(waitfor '^Tvillo$')
settle 1.5
# a first start places the window at 200,200; a user makes it larger
xdotool windowmove --sync "$main" 20 8 windowsize --sync "$main" 1320 700
settle

# --- the first-run road: from the first start to a finished first backup of
# ~/Dokumenter, with every key and click counted (typed text by its characters)
keys=0
clicks=0
press() { xdotool key "$@"; keys=$((keys + $#)); settle 0.4; }
typed() { type_slowly "$1"; keys=$((keys + ${#1})); }
clickAt() { xdotool mousemove --window "$1" "$2" "$3" click 1; clicks=$((clicks + 1)); settle; }

step "The first start: an empty workspace that says what to do"
shot foerste-start "$main"
xdotool windowactivate --sync "$main"
press ctrl+n
ed=$(waitfor '^Opret profiler')
settle
# the tree has the keys and stands on the home folder, its folders shown
typed Dok
press ctrl+i
# the destination, from the drive "/" down
press Home
for part in $(echo "${T#/}/Backup" | tr '/' ' '); do
    press Right
    typed "$part"
done
press ctrl+d
clickAt "$ed" 460 68
typed Dokumenter
press ctrl+g
settle
press alt+F4
xdotool windowactivate --sync "$main"
press ctrl+v
list=$(waitfor '^1 profil$')
settle 1.5
clickAt "$list" 300 31
press ctrl+a
settle
xdotool windowactivate --sync "$list"
press alt+F4
xdotool windowactivate --sync "$main"
press ctrl+b
progressGone
settle 1
press Return
check "the first backup holds ~/Dokumenter" cmp -s "$HOME/Dokumenter/Breve/anna.txt" "$T/Backup/Dokumenter/Dokumenter/Breve/anna.txt"
echo "first-run road: $((keys + clicks)) keys and clicks ($keys keys, every typed character one, and $clicks clicks)"

# the rest starts afresh, as a first start again
kill "$app"; wait "$app" 2>/dev/null || true
rm -rf "$XDG_DATA_HOME/Tvillomappe" "$T/Backup/Dokumenter"
"$program" > "$T/tvillo.log" 2>&1 &
app=$!
main=$(waitfor '^Tvillo$')
settle 1.5
xdotool windowmove --sync "$main" 20 8 windowsize --sync "$main" 1320 700
settle

# makeProfile NAME DESTINATION FOLDER...: the editor, by keyboard, from its
# drive "/" down to each folder
makeProfile() {
    name=$1; shift
    xdotool windowactivate --sync "$main" key ctrl+n
    ed=$(waitfor '^Opret profiler')
    settle
    # "Ny" starts afresh; the editor keeps what it held since the last time
    xdotool mousemove --window "$ed" 24 18 click 1
    settle
    # into the tree, then up to its first row, the drive "/"
    xdotool mousemove --window "$ed" 60 83 click 1
    settle
    for f in "$@"; do
        xdotool key Home; settle 0.3
        rel=${f#/}
        for part in $(echo "$rel" | tr '/' ' '); do
            xdotool key Right; settle 0.5
            type_slowly "$part"
        done
        xdotool key ctrl+i; settle
    done
    dest=$DEST
    xdotool key Home; settle 0.3
    for part in $(echo "${dest#/}" | tr '/' ' '); do
        xdotool key Right; settle 0.5
        type_slowly "$part"
    done
    xdotool key ctrl+d; settle
    # the tree folded back up to /tmp, so the picture shows the drives, not this machine's /tmp
    for _ in 1 2 3 4; do xdotool key Left; settle 0.3; done
    # the name field is the first field of the right-hand side
    xdotool mousemove --window "$ed" 460 68 click 1
    type_slowly "$name"
    xdotool key ctrl+g; settle 1
}

step "Two profiles made in the editor"
DEST="$T/Backup"
makeProfile "Dokumenter og billeder" "$K/Dokumenter" "$K/Billeder"
shot profileditor "$ed"
xdotool key alt+F4; settle
makeProfile "Musik" "$K/Musik"
xdotool key alt+F4; settle
profiles="$XDG_DATA_HOME/Tvillomappe/$(id -un)/Profiler"
check "the editor saved both profiles" test -f "$profiles/Dokumenter og billeder.txt" -a -f "$profiles/Musik.txt"

step "Both opened from the profile list"
xdotool windowactivate --sync "$main" key ctrl+v
list=$(waitfor ' profiler')
settle 1.5
# the rows below the header, in name order: "Dokumenter og billeder", "Musik"
xdotool mousemove --window "$list" 300 48 click 1; settle 0.4; xdotool key ctrl+a; settle 1
xdotool mousemove --window "$list" 300 31 click 1; settle 0.4; xdotool key ctrl+a; settle 1
xdotool windowactivate --sync "$list" key alt+F4; settle
# "Arranger horisontalt", the second of the arranging buttons: one above the other
xdotool windowactivate --sync "$main"; settle 0.3
xdotool mousemove --window "$main" 132 17 click 1; settle
# "Dokumenter og billeder" in front again; its tab is the second
xdotool mousemove --window "$main" 140 50 click 1; settle
xdotool mousemove --window "$main" 700 400
shot hovedvinduet "$main"

step "Backup"
xdotool windowactivate --sync "$main"; settle
xdotool key ctrl+b
# the progress window, caught while it copies
progressShown
settle 1.2
shot kopierer "$main"
# the result message
progressGone
settle 1
answer
B="$T/Backup/Dokumenter og billeder"
check "budget.txt in the backup" cmp -s "$K/Dokumenter/budget.txt" "$B/Dokumenter/budget.txt"
check "strand.jpg in the backup" cmp -s "$K/Billeder/Sommer/strand.jpg" "$B/Billeder/Sommer/strand.jpg"
check "20,000 archive files in the backup" test "$(find "$B/Dokumenter/Arkiv" -type f | wc -l)" -eq 20000
check "film.mp4 in the backup" cmp -s "$K/Billeder/Sommer/film.mp4" "$B/Billeder/Sommer/film.mp4"

step "A second backup, stopped halfway"
xdotool windowactivate --sync "$main"; settle
xdotool key ctrl+b
progressShown
# the speed and the time left show after two seconds
settle 2.8
prog=$(xdotool search --onlyvisible --name '^Kopierer$' 2>/dev/null | tail -1)
if [ -n "$prog" ]; then
    shot kopierer-fart "$prog"
    # its "Stop", at the right under the bars
    xdotool mousemove --window "$prog" 347 103 click 1
    # ø is two bytes to xdotool's patterns
    waitfor '^Sp.*rgsm.*l$' >/dev/null
    settle 0.5
    # "Nej" is the default; "Ja" is the next button
    xdotool key Tab; settle 0.2; xdotool key space
    progressGone
    settle 1
    report=$(xdotool getactivewindow getwindowname 2>/dev/null)
    answer
    check "the stopped backup ended with its report (\"$report\")" test "$report" = "Tvillo"
else
    check "the progress window of the second backup was seen" false
fi
check "no temporary file left in the backup" test -z "$(find "$B" \( -name '.tvillo-*' -o -name '*.tvillo-part' \) -print -quit)"
check "film.mp4 in the backup whole after the stop" cmp -s "$K/Billeder/Sommer/film.mp4" "$B/Billeder/Sommer/film.mp4"

step "A change and a deletion, found and put right"
printf 'Husleje 6700\nEl 450\nVand 200\n' > "$K/Dokumenter/budget.txt"
touch -d '2026-12-01 09:00' "$K/Dokumenter/budget.txt"
rm "$K/Dokumenter/noter.txt"
xdotool key ctrl+alt+d; settle 2
answer
shot fund "$main"
xdotool key alt+Insert; settle 2
answer
check "the changed file backed up" cmp -s "$K/Dokumenter/budget.txt" "$B/Dokumenter/budget.txt"
xdotool key ctrl+alt+k; settle 2
answer
xdotool key shift+Insert; settle 2
answer
check "the deleted file restored" test "$(cat "$K/Dokumenter/noter.txt" 2>/dev/null)" = "Husk at tage backup."

step "The profile list shows the backup"
xdotool windowactivate --sync "$main" key ctrl+v
list=$(waitfor ' profiler')
xdotool key ctrl+o; settle 2
shot profilliste "$list"
check "the profile file holds today's backup date" grep -q "$(date +%d.%m.%Y)" "$profiles/Dokumenter og billeder.txt"

echo
if [ $failures -eq 0 ]; then echo "walkthrough: all steps passed"; else echo "walkthrough: $failures steps FAILED"; fi
exit $failures
