# Sourced by the tests that need a small file system of their own:
#   . "$here/../support/small_disk.sh"
# runs the sourcing script again in a mount namespace of its own (as root, or
# as a user through a user namespace), or skips it where none can be made.
# Inside, `small_disk DIR SIZE` mounts a tmpfs of SIZE on DIR, unmounted and
# removed with $work at exit.
if [ "${TVILLO_OWN_MOUNTS:-}" != 1 ]; then
    ns="unshare --mount"
    [ "$(id -u)" -eq 0 ] || ns="unshare --mount --map-root-user"
    if ! $ns sh -c 'd=$(mktemp -d) && mount -t tmpfs -o size=1m none "$d"' 2>/dev/null; then
        echo "SKIP: no small file system can be mounted here (unshare and mount of a tmpfs were refused)"
        exit 77
    fi
    TVILLO_OWN_MOUNTS=1 exec $ns sh "$0" "$@"
fi

small_disk() {
    mkdir -p "$1"
    mount -t tmpfs -o "size=$2" tvillo-small "$1"
    trap 'umount "'"$1"'" 2>/dev/null; rm -rf "$work"' EXIT
}
