#!/bin/sh
# Backs a tree of large and small files up over an older backup of the same
# tree with other contents, kills the backup with SIGKILL at random moments,
# and after each kill checks every file of the backup by checksum: it is the
# whole old copy or the whole new one, never anything else. The copy writes
# into unnamed files where the file system has them (as the test's folder
# does), so a kill leaves no temporary file behind either.
#   kill_test.sh BACKUP_DRIVER [KILLS]
set -eu
driver=$1
kills=${2:-20}
work=$(mktemp -d "${TMPDIR:-/tmp}/kill-test.XXXXXX")
trap 'rm -rf "$work"' EXIT

fail() { echo "FAIL: $*" >&2; exit 1; }

# One version of the tree: same names, new random contents. Version B also
# has files that A lacks, and A keeps files that B lacks.
make_version() {
    v=$1
    root="$work/$v/Data"
    mkdir -p "$root/små/under" "$root/store"
    for i in 1 2 3 4; do
        head -c $(( (12 + i) * 1048576 + 4093 * i )) /dev/urandom > "$root/store/stor$i.bin"
    done
    i=0
    while [ $i -lt 150 ]; do
        head -c $(( (i * 7919) % 20000 + 1 )) /dev/urandom > "$root/små/fil$i.txt"
        head -c $(( (i * 104729) % 3000 )) /dev/urandom > "$root/små/under/.skjult$i"
        i=$((i + 1))
    done
    if [ "$v" = A ]; then
        echo "kun i den gamle" > "$root/kun-A.txt"
    else
        head -c 5000000 /dev/urandom > "$root/store/kun-B.bin"
    fi
}

sums() { (cd "$1" && find . -type f ! -name '.*.tvillo-part' -print0 | sort -z | xargs -0 sha256sum); }
now_ms() { echo $(( $(date +%s%N) / 1000000 )); }

make_version A
make_version B
sums "$work/A/Data" > "$work/A.sums"
sums "$work/B/Data" > "$work/B.sums"
LC_ALL=C sort -u "$work/A.sums" "$work/B.sums" > "$work/known.sums"
cut -c67- "$work/A.sums" | LC_ALL=C sort > "$work/A.paths"
dest="$work/backup"

# The older backup: version A, whole.
"$driver" "$dest" "$work/A/Data" > "$work/log" 2>&1 || { cat "$work/log"; fail "the first backup failed"; }
[ "$(sums "$dest/Data")" = "$(cat "$work/A.sums")" ] || fail "the first backup differs from its source"

# How long one whole backup takes; the kills fall inside that time.
start=$(now_ms)
"$driver" "$dest" "$work/B/Data" > "$work/log" 2>&1 || { cat "$work/log"; fail "a whole backup failed"; }
span=$(( $(now_ms) - start ))
"$driver" "$dest" "$work/A/Data" > "$work/log" 2>&1 || { cat "$work/log"; fail "a whole backup failed"; }

survived=0
midcopy=0
leftovers=0
k=1
while [ $k -le "$kills" ]; do
    # alternate the versions so that every run replaces what the last one wrote
    if [ $((k % 2)) -eq 1 ]; then v=B; else v=A; fi
    # within the first three quarters, so that nearly every kill lands while it runs
    at=$(shuf -i 0-$((span * 3 / 4)) -n 1)
    "$driver" "$dest" "$work/$v/Data" > "$work/log" 2>&1 &
    pid=$!
    sleep "$((at / 1000)).$(printf '%03d' $((at % 1000)))"
    kill -KILL $pid 2>/dev/null || true
    status=0
    wait $pid || status=$?
    [ $status -eq 137 ] && midcopy=$((midcopy + 1))

    ok=1
    sums "$dest/Data" > "$work/now.sums"
    # every file is a whole copy of one version ...
    LC_ALL=C sort "$work/now.sums" | LC_ALL=C comm -23 - "$work/known.sums" > "$work/bad"
    if [ -s "$work/bad" ]; then
        sed "s/^/kill $k at $at ms: neither the old nor the new copy: /" "$work/bad" >&2
        ok=0
    fi
    # ... and no file of the older backup is gone
    cut -c67- "$work/now.sums" | LC_ALL=C sort | LC_ALL=C comm -13 - "$work/A.paths" > "$work/gone"
    if [ -s "$work/gone" ]; then
        sed "s/^/kill $k at $at ms: gone: /" "$work/gone" >&2
        ok=0
    fi
    left=$(find "$dest" -name '.*.tvillo-part' | wc -l)
    leftovers=$((leftovers + left))
    [ $ok -eq 1 ] && survived=$((survived + 1))
    echo "kill $k at ${at} ms of ${span} ms (version $v): exit $status, $left temporary files left, $( [ $ok -eq 1 ] && echo whole || echo DAMAGED)"
    k=$((k + 1))
done

# A whole backup afterwards: the new version everywhere, no temporary file left.
"$driver" "$dest" "$work/B/Data" > "$work/log" 2>&1 || { cat "$work/log"; fail "the backup after the kills failed"; }
left=$(find "$dest" -name '.*.tvillo-part' | wc -l)
sums "$dest/Data" > "$work/final.sums"
grep -v '  ./kun-A.txt$' "$work/final.sums" | cmp -s - "$work/B.sums" || fail "the backup after the kills is not the new version"

echo "kills survived: $survived of $kills ($midcopy killed while running, $leftovers temporary files left by kills, $left after the next backup)"
[ "$survived" -eq "$kills" ] || fail "$((kills - survived)) kills left a damaged backup"
[ "$left" -eq 0 ] || fail "the next backup left $left temporary files"
