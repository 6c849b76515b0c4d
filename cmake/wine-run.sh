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
if [ ! -f "$WINEPREFIX/system.reg" ]; then
    mkdir -p "$WINEPREFIX"
    # One prefix at a time: concurrent first starts would race on it.
    (
        flock 9
        [ -f "$WINEPREFIX/system.reg" ] || "$loader" wineboot --init >/dev/null 2>&1 || true
    ) 9>"$WINEPREFIX.lock"
fi
exec "$loader" "$@"
