#!/bin/sh
# A profile saved onto a full file system: a small tmpfs mounted in a mount
# namespace of its own (as root, or as a user through a user namespace). The
# save fails with a Danish reason, the old profile file stays whole with its
# creation date, and no temporary file is left.
#   full_disk_test.sh STORE_DRIVER
set -eu
driver=$1
here=$(cd "$(dirname "$0")" && pwd)

. "$here/../support/small_disk.sh"

work=$(mktemp -d "${TMPDIR:-/tmp}/store-full.XXXXXX")
disk="$work/Profiler"
small_disk "$disk" 64k
fail() { echo "FAIL: $*" >&2; exit 1; }

"$driver" "$disk" Fotos 3 > "$work/log" 2>&1 || { cat "$work/log"; fail "the first save failed"; }
sed -n 3p "$disk/Fotos.txt" > "$work/dato"
cp "$disk/Fotos.txt" "$work/before"
# fill what is left of the disk
dd if=/dev/zero of="$disk/fyld" bs=4k 2>/dev/null || true

status=0
"$driver" "$disk" Fotos 200 > "$work/log" 2>&1 || status=$?
cat "$work/log"
[ "$status" -eq 1 ] || fail "a save onto a full disk was reported as done"
grep -qxF "fejl: $disk/Fotos.txt: Der er ikke plads nok på drevet. Den gemte profil er uændret." "$work/log" \
    || fail "the reason is not the Danish one"
cmp -s "$work/before" "$disk/Fotos.txt" || fail "the old profile file was changed"
[ "$(ls -A "$disk" | sort | tr '\n' ' ')" = "Fotos.txt fyld " ] || fail "left behind: $(ls -A "$disk")"

# room again: the save goes through and line 3 still holds the first day
rm "$disk/fyld"
"$driver" "$disk" Fotos 20 > "$work/log" 2>&1 || { cat "$work/log"; fail "the save after freeing room failed"; }
[ "$(sed -n 3p "$disk/Fotos.txt")" = "$(cat "$work/dato")" ] || fail "the creation date changed"
echo "ok"
