#!/usr/bin/env bash
# Runs a command on a fresh virtual X display (Xvfb, 1280x720, 24 bits; Mesa's
# software renderer draws on it):  with_xvfb.sh COMMAND [ARGUMENTS...]
#
# This is `xvfb-run -a -s '-screen 0 1280x720x24'`, made safe for tests run in
# parallel: xvfb-run -a picks a display number before the server takes it, and
# a sibling that loses the race can leave the winner's display unreachable.
# Here the server picks a free number itself (-displayfd) and tells us. It
# does not reset when its last client goes (-noreset), so that a test opening
# one window after another never finds it in the middle of a reset.
set -uo pipefail
dir=$(mktemp -d)
cleanup() {
    [ -n "${server:-}" ] && kill "$server" 2>/dev/null && wait "$server" 2>/dev/null
    rm -rf "$dir"
}
trap cleanup EXIT
# XVFB_SCREEN gives the screen another size, for windows taller than 720.
Xvfb -displayfd 3 -screen 0 "${XVFB_SCREEN:-1280x720x24}" -nolisten tcp -noreset 3>"$dir/display" 2>"$dir/xvfb.log" &
server=$!
number=
for _ in $(seq 200); do
    number=$(tr -dc '0-9' <"$dir/display")
    [ -n "$number" ] && break
    kill -0 "$server" 2>/dev/null || break
    sleep 0.05
done
if [ -z "$number" ]; then
    echo "with_xvfb.sh: Xvfb did not start:" >&2
    cat "$dir/xvfb.log" >&2
    exit 1
fi
DISPLAY=":$number" "$@"
