#!/bin/sh
# The room check before a backup, on a small tmpfs in a mount namespace of its
# own: a backup that will not fit asks first, and "Nej" writes nothing; one
# that fits because it replaces older copies asks nothing.
#   room_test.sh BACKUP_DRIVER
set -eu
driver=$1
here=$(cd "$(dirname "$0")" && pwd)

. "$here/../support/small_disk.sh"

work=$(mktemp -d "${TMPDIR:-/tmp}/room.XXXXXX")
disk="$work/disk"
small_disk "$disk" 8m
fail() { echo "FAIL: $*" >&2; exit 1; }

mkdir -p "$work/Stor/Data" "$work/Gammel/Data" "$work/Ny/Data"
head -c 10485760 /dev/urandom > "$work/Stor/Data/stor"
head -c 3145728 /dev/urandom > "$work/Gammel/Data/fil"
head -c 4194304 /dev/urandom > "$work/Ny/Data/fil"

# too large: asked with both sizes, and "Nej" writes nothing
TVILLO_DRIVER_ANSWER=nej "$driver" "$disk/backup" "$work/Stor/Data" > "$work/log" 2>&1 || true
cat "$work/log"
grep -q "^spørgsmål: Der er ikke plads nok på destinationen: der skal bruges 10[.,]00 MB, og der er kun 8[.,]00 MB ledigt." \
    "$work/log" || fail "no question with the sizes"
grep -q "^Backup $disk/backup: 0, 0 fejl, stoppet" "$work/log" || fail "not stopped"
[ -z "$(find "$disk" -type f)" ] || fail "a file was written after Nej"

# 3 MiB there, 4 MiB replacing it: only the difference counts, so nothing is asked
"$driver" "$disk/backup" "$work/Gammel/Data" > "$work/log" 2>&1 || { cat "$work/log"; fail "the older backup failed"; }
"$driver" "$disk/backup" "$work/Ny/Data" > "$work/log" 2>&1 || { cat "$work/log"; fail "the newer backup failed"; }
cat "$work/log"
grep -q "^spørgsmål:" "$work/log" && fail "asked though it fits"
cmp "$work/Ny/Data/fil" "$disk/backup/Data/fil" || fail "the newer copy is not there"
echo "room check: ok"
