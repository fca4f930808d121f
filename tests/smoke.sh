#!/bin/sh
# Starts the real program with a fresh data folder, waits until it has laid out
# the user's folders, and ends it.
set -u
exe=$1
"$exe" &
pid=$!
user=$(id -un)
base="$XDG_DATA_HOME/Tvillomappe"
i=0
while [ $i -lt 300 ]; do
    if [ -d "$base/$user/Profiler" ] && [ -d "$base/$user/Egenskaber" ] && [ -d "$base/Program/Struktur" ]; then
        break
    fi
    if ! kill -0 $pid 2>/dev/null; then
        echo "the program ended on its own" >&2
        exit 1
    fi
    sleep 0.1
    i=$((i + 1))
done
kill -0 $pid 2>/dev/null || { echo "the program is not running" >&2; exit 1; }
kill $pid
wait $pid 2>/dev/null
for d in "$base/$user/Profiler" "$base/$user/Egenskaber" "$base/Program/Egenskaber"; do
    [ -d "$d" ] || { echo "missing $d" >&2; exit 1; }
done
echo "started and laid out $base"
