#!/bin/sh
# The systemd user units an install puts beside the program: the service
# starts the installed tvillo, the timer is daily, and systemd-analyze
# verifies both, for an instance with a name as a user gives it.
#   units_test.sh BUILD
set -eu
build=$1
prefix="${TMPDIR:-/tmp}/units prefix"
mkdir -p "$prefix"
fail() { echo "FAIL: $*" >&2; exit 1; }

cmake --install "$build" --prefix "$prefix" > /dev/null
units="$prefix/share/systemd/user"
for f in tvillo-backup@.service tvillo-backup@.timer; do
    [ -f "$units/$f" ] || fail "not installed: $f"
done
grep -qx "ExecStart=\"$prefix/bin/tvillo\" backup --stille \"%I\"" "$units/tvillo-backup@.service" \
    || fail "the service does not start the installed program: $(grep ExecStart "$units/tvillo-backup@.service")"
grep -qx "OnCalendar=daily" "$units/tvillo-backup@.timer" || fail "the timer is not daily"

command -v systemd-analyze > /dev/null || { echo "no systemd-analyze: not verified"; exit 77; }
# an instance as systemctl --user enable tvillo-backup@Mine\x20billeder.timer names it
inst="$TMPDIR/instances"
mkdir -p "$inst"
cp "$units/tvillo-backup@.service" "$inst/tvillo-backup@Mine\\x20billeder.service"
cp "$units/tvillo-backup@.timer" "$inst/tvillo-backup@Mine\\x20billeder.timer"
if ! systemd-analyze --user verify "$inst/tvillo-backup@Mine\\x20billeder.timer" \
        "$inst/tvillo-backup@Mine\\x20billeder.service" > "$TMPDIR/verify" 2>&1; then
    cat "$TMPDIR/verify" >&2
    fail "systemd-analyze verify failed"
fi
# it complains on standard error without failing for some faults
if grep -v -e '^$' "$TMPDIR/verify" | grep -q .; then
    cat "$TMPDIR/verify" >&2
    fail "systemd-analyze verify has remarks"
fi
echo "installed and verified"
