#!/bin/sh
# The command line, run as a script or a timer runs it: the real program with
# no display, on profiles in the fresh data folder of tests/support/isolated.sh.
#   cli_test.sh TVILLO CASE
set -u
tvillo=$1
case_=$2

gui_platform=${QT_QPA_PLATFORM:-offscreen}
unset DISPLAY WAYLAND_DISPLAY QT_QPA_PLATFORM
# Danish dates and numbers, as the windows' tests have them
export LANG=da_DK.UTF-8
export TVILLO_LOCK_WAIT=1

fail() { echo "FAIL: $*" >&2; exit 1; }
work=$(mktemp -d "${TMPDIR:-/tmp}/cli.XXXXXX")
data="$XDG_DATA_HOME/Tvillomappe"

# profile NAME DEST FOLDER FLAG [FOLDER FLAG]... in the folder of user $who
who=$(id -un)
profile() {
    name=$1 dest=$2
    shift 2
    dir="$data/$who/Profiler"
    mkdir -p "$dir"
    # UTF-8 with its byte-order mark, as every reader takes it
    {
        printf '\357\273\277'
        printf '%s\r\n' "$name" "$dir/$name.txt" "01.02.2026" "$dest" 0 "0 bytes" 0 "0 bytes" ingen 0 ukendt MAPPER
        while [ $# -gt 0 ]; do printf '%s\r\n' "$1" "$2"; shift 2; done
    } > "$dir/$name.txt"
}

# run EXPECTED-CODE ARGS...: the output in $work/out and $work/err
run() {
    want=$1
    shift
    "$tvillo" "$@" > "$work/out" 2> "$work/err"
    got=$?
    [ "$got" -eq "$want" ] || { cat "$work/out" "$work/err" >&2; fail "tvillo $*: exit $got, not $want"; }
}

mkdir -p "$work/src/Dok/under" "$work/src/Andet" "$work/dest"
printf 'hej!\n' > "$work/src/Dok/a.txt"          # 5 bytes
printf 'verden!' > "$work/src/Dok/under/b.txt"   # 7 bytes
printf 'ikke med' > "$work/src/Andet/c.txt"

case $case_ in
backup)
    # the included folder only, into destination/name; the date and size recorded
    profile Fotos "$work/dest" "$work/src/Dok" 1 "$work/src/Andet" 0
    run 0 backup Fotos
    cmp -s "$work/src/Dok/a.txt" "$work/dest/Fotos/Dok/a.txt" || fail "a.txt not copied"
    cmp -s "$work/src/Dok/under/b.txt" "$work/dest/Fotos/Dok/under/b.txt" || fail "b.txt not copied"
    [ ! -e "$work/dest/Fotos/Andet" ] || fail "a folder not included was copied"
    grep -q 'Backup af "Fotos" til .* er færdig: 2 af 2 filer er kopieret.' "$work/out" || fail "no summary: $(cat "$work/out")"
    f="$data/$who/Profiler/Fotos.txt"
    printf '%s\r\n' Fotos "$f" "01.02.2026" "$work/dest" 0 "0 bytes" 0 "0 bytes" "$(date +%d.%m.%Y)" 12 "12 bytes" \
        MAPPER "$work/src/Dok" 1 "$work/src/Andet" 0 > "$work/expected"
    cmp "$work/expected" "$f" || { diff "$work/expected" "$f" >&2; fail "the profile file is not as recorded"; }
    # the list, matched as file names are (A to Z in any case)
    run 0 profiler
    printf 'Fotos\t%s\t%s\t12 bytes\n' "$work/dest" "$(date +%d.%m.%Y)" > "$work/expected"
    cmp -s "$work/expected" "$work/out" || fail "profiler printed: $(cat "$work/out")"
    # "Kopier kun nye og ændrede filer" in Egenskaber: the unchanged files stay
    mkdir -p "$data/$who/Egenskaber"
    printf '1\r\n' > "$data/$who/Egenskaber/optform.txt"
    printf 'ny!' > "$work/src/Dok/a.txt"
    run 0 backup --stille fotos
    grep -q 'er færdig: 1 af 2 filer er kopieret. De øvrige var uændrede.' "$work/out" || fail "fast repeat: $(cat "$work/out")"
    [ ! -s "$work/err" ] || fail "--stille printed: $(cat "$work/err")"
    ;;
failed)
    # an unreadable file: the rest is copied, the file named, listed in a log; exit 1
    profile Fotos "$work/dest" "$work/src/Dok" 1
    chmod 000 "$work/src/Dok/under/b.txt"
    if [ "$(id -u)" -eq 0 ]; then
        # root reads everything: the backup runs as nobody, in a tree of nobody's
        who=nobody
        profile Fotos "$work/dest" "$work/src/Dok" 1
        root=$(dirname "$HOME")
        chmod 711 "$root"
        chown -R nobody "$root"
        as="setpriv --reuid=nobody --regid=nogroup --clear-groups"
    else
        as=""
    fi
    $as "$tvillo" backup Fotos > "$work/out" 2> "$work/err"
    got=$?
    [ "$got" -eq 1 ] || { cat "$work/out" "$work/err" >&2; fail "exit $got, not 1"; }
    cmp -s "$work/src/Dok/a.txt" "$work/dest/Fotos/Dok/a.txt" || fail "the readable file was not copied"
    grep -q "^Følgende kunne ikke kopieres:" "$work/err" || fail "no list: $(cat "$work/err")"
    grep -q "b.txt" "$work/err" || fail "the file is not named: $(cat "$work/err")"
    log=$(ls "$data/$who/Logfiler/"*.log 2>/dev/null | head -n 1)
    [ -n "$log" ] && grep -q "b.txt" "$log" || fail "no log file naming the file"
    grep -q "$log" "$work/err" || fail "the log file is not named"
    ;;
nothing)
    # exit 2: unknown profile (the profiles named), missing destination, overlap; nothing recorded
    profile Fotos "$work/dest" "$work/src/Dok" 1
    profile Musik "$work/ingen-sådan" "$work/src/Andet" 1
    profile Inde "$work/src/Dok/under" "$work/src/Dok" 1
    cp "$data/$who/Profiler/Musik.txt" "$work/musik-before"
    cp "$data/$who/Profiler/Inde.txt" "$work/inde-before"
    run 2 backup Fotos Ukendt
    grep -q 'Profilen "Ukendt" findes ikke.' "$work/err" || fail "unknown: $(cat "$work/err")"
    grep -q '^  Musik$' "$work/err" || fail "the profiles are not listed: $(cat "$work/err")"
    [ ! -e "$work/dest/Fotos" ] || fail "a backup began although a name was unknown"
    run 2 backup Musik
    grep -q "Destinationen \"$work/ingen-sådan\" kan ikke nås. Der er ikke taget backup." "$work/err" || fail "missing: $(cat "$work/err")"
    cmp -s "$work/musik-before" "$data/$who/Profiler/Musik.txt" || fail "a date was recorded without a backup"
    run 2 backup Inde
    cmp -s "$work/inde-before" "$data/$who/Profiler/Inde.txt" || fail "a date was recorded for an overlap"
    run 2 nogetandet
    grep -q "Ukendt kommando: nogetandet" "$work/err" || fail "unknown command: $(cat "$work/err")"
    ;;
locked)
    # exit 3: another Tvillo holds the profiles' lock for longer than the wait
    profile Fotos "$work/dest" "$work/src/Dok" 1
    # the windows of a Tvillo started before it hold the lock while they are open
    QT_QPA_PLATFORM=$gui_platform "$tvillo" > "$work/gui" 2>&1 &
    holder=$!
    n=0
    until [ "$(head -n 1 "$data/tvillo.lock" 2>/dev/null)" = "$holder" ]; do
        n=$((n + 1))
        [ $n -lt 3000 ] && kill -0 $holder 2>/dev/null || { cat "$work/gui" >&2; fail "the windows did not start"; }
        sleep 0.1
    done
    run 3 backup Fotos
    grep -q "En anden Tvillo bruger profilerne" "$work/err" || fail "locked: $(cat "$work/err")"
    [ ! -e "$work/dest/Fotos" ] || fail "copied while locked"
    kill $holder
    wait $holder 2>/dev/null
    run 0 backup Fotos
    ;;
sigterm)
    # SIGTERM in the middle of a large file: the old copy stays whole, no date, exit 1
    profile Fotos "$work/dest" "$work/src/Dok" 1
    run 0 backup Fotos
    f="$data/$who/Profiler/Fotos.txt"
    cp "$f" "$work/profile-before"
    dd if=/dev/zero of="$work/src/Dok/stor.bin" bs=1M count=400 status=none
    printf 'gammel' > "$work/dest/Fotos/Dok/stor.bin"
    "$tvillo" backup Fotos > "$work/out" 2> "$work/err" &
    pid=$!
    # until the large file is open for reading: the copy of it has begun
    n=0
    until ls -l /proc/$pid/fd 2>/dev/null | grep -q "$work/src/Dok/stor.bin"; do
        n=$((n + 1))
        [ $n -lt 20000 ] && kill -0 $pid 2>/dev/null || fail "the copy of the large file was not seen"
    done
    kill -STOP $pid
    ls -l /proc/$pid/fd | grep -q "$work/src/Dok/stor.bin" || { kill -CONT $pid; fail "the large file was done before the stop"; }
    kill -TERM $pid
    kill -CONT $pid
    wait $pid
    got=$?
    [ "$got" -eq 1 ] || { cat "$work/out" "$work/err" >&2; fail "exit $got, not 1"; }
    [ "$(cat "$work/dest/Fotos/Dok/stor.bin")" = gammel ] || fail "the old copy is not whole"
    cmp -s "$work/profile-before" "$f" || fail "a stopped backup was recorded"
    grep -q "Kopieringen blev stoppet." "$work/err" || fail "not told: $(cat "$work/err")"
    left=$(find "$work/dest" -name '.*' -type f | wc -l)
    [ "$left" -eq 0 ] || fail "$left temporary files left"
    ;;
kontrol)
    # the three controls, with the windows' report texts and the findings
    profile Fotos "$work/dest" "$work/src/Dok" 1 "$work/src/Andet" 0
    run 0 backup Fotos
    printf 'ny' > "$work/src/Dok/ny.txt"
    printf 'kun i backup' > "$work/dest/Fotos/Dok/gammel.txt"
    touch -d '2030-01-01' "$work/src/Dok/a.txt"
    run 0 kontrol Fotos
    cat > "$work/expected" <<EOF
Backupkontrol: Der er 1 fil/mappe eller der ikke er taget backup til.
$work/src/Dok/ny.txt

Gendankontrol: Der er 1 fil/mappe som kun findes i backup profilen.
$work/dest/Fotos/Dok/gammel.txt

Datokontrol: Der er 1 nyere fil i kildematerialet.
$work/src/Dok/a.txt
EOF
    cmp -s "$work/expected" "$work/out" || { diff "$work/expected" "$work/out" >&2; fail "kontrol printed otherwise"; }
    ;;
notify)
    # the end is told on the desktop, as the windows tell it, when a session bus is there
    command -v dbus-run-session > /dev/null && command -v dbus-monitor > /dev/null || { echo "no D-Bus tools"; exit 77; }
    profile Fotos "$work/dest" "$work/src/Dok" 1
    cat > "$work/session.sh" <<'EOF'
dbus-monitor --session "interface=org.freedesktop.Notifications" > "$1/monitor" 2>&1 &
monitor=$!
n=0
until grep -q NameLost "$1/monitor" 2>/dev/null; do
    n=$((n + 1)); [ $n -lt 300 ] || exit 9; sleep 0.1
done
"$2" backup Fotos > "$1/out" 2> "$1/err"
code=$?
n=0
until grep -q 'Backup: færdig.' "$1/monitor"; do
    n=$((n + 1)); [ $n -lt 100 ] || break; sleep 0.1
done
kill $monitor
exit $code
EOF
    dbus-run-session -- sh "$work/session.sh" "$work" "$tvillo" || { cat "$work/monitor" "$work/err" >&2; fail "the backup failed"; }
    grep -A 8 'member=Notify' "$work/monitor" > "$work/notify"
    grep -q 'string "Fotos"' "$work/notify" && grep -q 'string "Backup: færdig."' "$work/notify" \
        || { cat "$work/monitor" >&2; fail "no notification"; }
    ;;
help)
    run 0 --help
    grep -q "^Brug: tvillo" "$work/out" || fail "no usage"
    run 0 --version
    grep -q "^Tvillo [0-9]" "$work/out" || fail "no version"
    ;;
*)
    fail "no case $case_"
    ;;
esac
rm -rf "$work"
echo "ok: $case_"
