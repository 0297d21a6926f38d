#!/usr/bin/env bash
# The game's own run at a reminder's time, as the user's timer starts it:
# `zarbo --data-dir DIR --post-notification ID` shows the booked reminder on
# the desktop (a recording stand-in on the private session bus that ctest's
# dbus-run-session started) and says no for one that is no longer booked.
# Needs ZARBO, SERVER and WORK in the environment.
set -euo pipefail
fail() { echo "FAIL: $*" >&2; exit 1; }
[ -n "${DBUS_SESSION_BUS_ADDRESS:-}" ] || fail "run under dbus-run-session"
rm -rf "$WORK" && mkdir -p "$WORK/a folder; with \$(odd) words"
data="$WORK/a folder; with \$(odd) words"
cat >"$data/notifications.json" <<'JSON'
{"next": 2, "notifications": [{"id": 1, "channel": "channel_idsf101", "title": "WHERE'S ZARBO?",
  "text": "Good morning! Lost dogs are waiting to be found!", "fire": 1804671000}]}
JSON
"$SERVER" "$WORK/calls.jsonl" >"$WORK/server.out" &
server=$!
trap 'kill $server 2>/dev/null; wait $server 2>/dev/null || true' EXIT
for _ in $(seq 100); do grep -q ready "$WORK/server.out" && break; sleep 0.05; done
grep -q ready "$WORK/server.out" || fail "the recording server did not start"

"$ZARBO" --data-dir "$data" --post-notification 1 >"$WORK/out1.log" 2>&1 || fail "reminder 1 not shown: $(cat "$WORK/out1.log")"
grep -q '"call":"Notify"' "$WORK/calls.jsonl" || fail "no Notify call"
grep -q '"title":"WHERE'"'"'S ZARBO?"' "$WORK/calls.jsonl" || fail "wrong title: $(cat "$WORK/calls.jsonl")"
grep -q '"text":"Good morning! Lost dogs are waiting to be found!"' "$WORK/calls.jsonl" || fail "wrong text"
grep -q '"shown"' "$data/notifications.json" || fail "the book does not say it was shown"

# Cancelled meanwhile: nothing shown, and a failure the service manager sees.
if "$ZARBO" --data-dir "$data" --post-notification 2 >"$WORK/out2.log" 2>&1; then fail "reminder 2 was not booked"; fi
grep -q "no longer booked" "$WORK/out2.log" || fail "no line for reminder 2: $(cat "$WORK/out2.log")"
[ "$(grep -c '"call":"Notify"' "$WORK/calls.jsonl")" -eq 1 ] || fail "more than one Notify"
echo "post_notification: ok"
