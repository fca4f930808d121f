#!/bin/sh
# Installs into a temporary prefix and checks what a desktop needs.
set -eu
build=$1
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
cmake --install "$build" --prefix "$prefix" > /dev/null
for f in bin/tvillo share/applications/tvillo.desktop share/icons/hicolor/scalable/apps/tvillo.svg \
         share/icons/hicolor/48x48/apps/tvillo.png share/icons/hicolor/256x256/apps/tvillo.png; do
    [ -e "$prefix/$f" ] || { echo "not installed: $f" >&2; exit 1; }
done
[ -x "$prefix/bin/tvillo" ] || { echo "bin/tvillo is not executable" >&2; exit 1; }
desktop-file-validate "$prefix/share/applications/tvillo.desktop"
echo "installed and valid"
