#!/bin/sh
# A backup onto a file system that fills up mid-copy: a small tmpfs mounted in
# a mount namespace of its own (as root, or as a user through a user
# namespace). The failure is reported, the older copies in the backup stay
# whole, no temporary file is left, and the same process then makes a whole
# backup elsewhere.
#   full_disk_test.sh BACKUP_DRIVER
set -eu
driver=$1
here=$(cd "$(dirname "$0")" && pwd)

. "$here/../support/small_disk.sh"

work=$(mktemp -d "${TMPDIR:-/tmp}/full-disk.XXXXXX")
disk="$work/disk"
small_disk "$disk" 8m
fail() { echo "FAIL: $*" >&2; exit 1; }
sums() { (cd "$1" && find . -type f -print0 | sort -z | xargs -0 sha256sum); }

# The older backup: 5 files of 512 KiB and one of 256 KiB. The new version:
# the same files at 1 MiB and 6 MiB, more than the disk holds.
for v in A B; do mkdir -p "$work/$v/Data"; done
for i in 1 2 3 4 5; do
    head -c 524288 /dev/urandom > "$work/A/Data/fil$i"
    head -c 1048576 /dev/urandom > "$work/B/Data/fil$i"
done
head -c 262144 /dev/urandom > "$work/A/Data/stor"
head -c 6291456 /dev/urandom > "$work/B/Data/stor"
sums "$work/A/Data" > "$work/A.sums"
sums "$work/B/Data" > "$work/B.sums"

"$driver" "$disk/backup" "$work/A/Data" > "$work/log" 2>&1 || { cat "$work/log"; fail "the older backup failed"; }

status=0
"$driver" "$disk/backup" "$work/B/Data" --then "$work/andetsteds" > "$work/log" 2>&1 || status=$?
cat "$work/log"

# reported: each failed file with the reason
grep -q "^Backup $disk/backup: 0, [1-9][0-9]* fejl" "$work/log" || fail "the full disk was not reported"
grep "^fejl: " "$work/log" | grep -qv "No space left on device\|Ingen plads tilbage på enheden" \
    && fail "a failure other than the full disk was reported"
# the older copies stay whole: each file is the old or the new one
sums "$disk/backup/Data" > "$work/now.sums"
new=0
while read -r sum path; do
    if grep -qxF "$sum  $path" "$work/B.sums"; then
        new=$((new + 1))
    elif ! grep -qxF "$sum  $path" "$work/A.sums"; then
        fail "$path is neither the old nor the new copy"
    fi
done < "$work/now.sums"
for f in fil1 fil2 fil3 fil4 fil5 stor; do
    grep -q "  ./$f\$" "$work/now.sums" || fail "the older copy $f is gone"
done
# each file reported keeps its old copy, whole
for f in $(sed -n "s|^fejl: $disk/backup/Data/\([^:]*\): .*|\1|p" "$work/log"); do
    grep -qxF "$(grep "  ./$f\$" "$work/now.sums")" "$work/A.sums" || fail "$f lost its old copy"
done
# no temporary file left behind
left=$(find "$disk" -name '.*.tvillo-part' | wc -l)
[ "$left" -eq 0 ] || fail "$left temporary files left on the full disk"
# still usable: the second backup in the same process is whole
grep -q "^Backup $work/andetsteds: 0, 0 fejl" "$work/log" || fail "the backup after the full disk failed"
[ "$(sums "$work/andetsteds/Data")" = "$(cat "$work/B.sums")" ] || fail "the backup after the full disk is not whole"
[ $status -eq 1 ] || fail "the driver ended with $status"
echo "full disk: $(grep -c '^fejl: ' "$work/log") of 6 files reported as not copied (No space left on device) and kept their old copy whole, $new new copies made whole, 0 temporary files left, the next backup in the same process whole"
