#!/bin/sh
# Runs a Windows program under the 64-bit Wine loader with a Wine prefix of
# its own (made on first use; the first start takes several seconds), no
# debug chatter and no dialogs.
set -e
loader=${KELMORA_WINE:-}
if [ -z "$loader" ]; then
    for candidate in /usr/lib/wine/wine64 /usr/bin/wine64 /usr/lib/x86_64-linux-gnu/wine/wine64; do
        if [ -x "$candidate" ]; then loader=$candidate; break; fi
    done
fi
if [ -z "$loader" ]; then
    echo "wine-run.sh: no 64-bit Wine loader found (install Debian's wine64)" >&2
    exit 127
fi
: "${WINEPREFIX:=${TMPDIR:-/tmp}/kelmora-wine-$(id -u)}"
export WINEPREFIX
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
unset DISPLAY WAYLAND_DISPLAY
# The prefix is ready once a file of ours says so, not when Wine's own files
# appear: wineboot writes those while it is still setting the prefix up, and a
# program started then could find it half made (it failed at once, silently,
# about one run of the Windows tests in four). So the first start makes the
# prefix alone, waits for wineboot and the server it started to finish, then
# marks it; every other start waits for the mark.
ready="$WINEPREFIX/.kelmora-ready"
if [ ! -f "$ready" ]; then
    mkdir -p "$WINEPREFIX"
    server=${loader%/*}/wineserver64
    [ -x "$server" ] || server=$(command -v wineserver || true)
    (
        flock 9
        if [ ! -f "$ready" ]; then
            "$loader" wineboot --init >/dev/null 2>&1 || true
            if [ -n "$server" ]; then "$server" -w || true; fi
            : >"$ready"
        fi
    ) 9>"$WINEPREFIX.lock"
fi
exec "$loader" "$@"
