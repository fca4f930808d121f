#!/bin/sh
# Each layer includes only itself and the layers below it; the folders under
# src/ are the layers. Fails naming every include that points upwards.
set -eu
src="$1"
allowed() {
    case "$1" in
    platform) echo "platform" ;;
    work) echo "work platform" ;;
    store) echo "store platform" ;;
    profilebackup) echo "profilebackup store work platform" ;;
    cli) echo "cli profilebackup store work platform" ;;
    ui) echo "ui platform" ;;
    engine) echo "engine work ui platform" ;;
    shared) echo "shared ui platform" ;;
    windows) echo "windows shared engine profilebackup store work ui platform" ;;
    *) echo "" ;;
    esac
}
bad=0
for dir in "$src"/*/; do
    layer=$(basename "$dir")
    ok=$(allowed "$layer")
    if [ -z "$ok" ]; then
        echo "src/$layer: a folder that is no known layer"
        bad=1
        continue
    fi
    # every quoted include names its folder first
    grep -rHo '^#include "[^"]*"' "$dir" --include='*.h' --include='*.cpp' | while IFS= read -r hit; do
        file=${hit%%:*}
        target=$(echo "$hit" | sed 's/.*#include "\([^"]*\)".*/\1/')
        case "$target" in
        *.moc | moc_*) continue ;;
        */*) ;;
        *) echo "${file#"$src"/}: #include \"$target\" does not name its folder"; echo x >&3; continue ;;
        esac
        top=${target%%/*}
        case " $ok " in
        *" $top "*) ;;
        *) echo "${file#"$src"/}: $layer may not include $target"; echo x >&3 ;;
        esac
    done 3>>"${TMPDIR:-/tmp}/layers.$$"
done
if [ -s "${TMPDIR:-/tmp}/layers.$$" ]; then bad=1; fi
rm -f "${TMPDIR:-/tmp}/layers.$$"
exit "$bad"
