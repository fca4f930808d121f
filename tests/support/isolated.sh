#!/bin/sh
# Runs one test with a fresh home and fresh XDG folders, so no test ever
# touches the user's own data folder or trash.
set -u
root=$(mktemp -d "${TMPDIR:-/tmp}/tvillo-test.XXXXXX") || exit 1
trap 'chmod -R u+rwX "$root" 2>/dev/null; rm -rf "$root"' EXIT INT TERM
mkdir -p "$root/home" "$root/data" "$root/config" "$root/cache" "$root/runtime" "$root/tmp"
chmod 700 "$root/runtime"
export HOME="$root/home"
export XDG_DATA_HOME="$root/data"
export XDG_CONFIG_HOME="$root/config"
export XDG_CACHE_HOME="$root/cache"
export XDG_RUNTIME_DIR="$root/runtime"
export TMPDIR="$root/tmp"
here=$(cd "$(dirname "$0")" && pwd)
# one fixed desktop of a common size, so placing windows works as on a real one
export QT_QPA_PLATFORM="offscreen:configfile=$here/screen.json"
export QTWEBENGINE_DISABLE_SANDBOX=1
export LANG=C.UTF-8
unset DBUS_SESSION_BUS_ADDRESS
# Read only by a sanitizer build (./tvillo test --sanitize): stop at the first
# fault, and leave leaks to the libraries we do not build. Qt WebEngine's own
# allocator frees with sizes ASan takes for a mismatch: that check is off.
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1:strict_string_checks=1:detect_stack_use_after_return=1:new_delete_type_mismatch=0}"
export LSAN_OPTIONS="${LSAN_OPTIONS:-suppressions=$here/lsan.supp:print_suppressions=0}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"
"$@"
