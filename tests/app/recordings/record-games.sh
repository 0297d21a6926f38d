#!/usr/bin/env bash
# Records again the games this folder keeps, each played in the real window
# (on a virtual X display) with the input that desktop_level_loop_script
# makes by playing the same game headless first. The test run replays every
# recording here and fails when one no longer comes to the same saved game;
# when a change of the game's rules means it, record them again:
#
#   tests/app/recordings/record-games.sh build/debug
#
# and look at what changed in the games before committing them.
set -euo pipefail

BUILD=$(cd "${1:?the build folder, such as build/debug}" && pwd)
HERE=$(cd "$(dirname "$0")" && pwd)
ZARBO=$BUILD/app/zarbo
SAVE=$BUILD/app/zarbo-save
LOOP=$BUILD/tests/platform/desktop/desktop_level_loop_script
WORK=$(mktemp -d "${TMPDIR:-/tmp}/zarbo-record-XXXXXX")
trap 'rm -rf "$WORK"' EXIT
SIZE=640x360
OFFLINE="--set time.server=127.0.0.1:9"

# record NAME MODE SCENE [KEY TYPE VALUE]...: a saved game with the entries
# given (none: a fresh game), the game played from scene SCENE.
record() {
    local name=$1 mode=$2 scene=$3
    shift 3
    local data=$WORK/$name
    "$LOOP" "$mode" 640 360 "$WORK/$name.txt" "$WORK/$name.shots" >"$WORK/$name.loop.log" 2>&1 \
        || { cat "$WORK/$name.loop.log"; echo "record-games: $name could not be played headless"; exit 1; }
    local end
    end=$(awk '$1 == "end" { print $2 }' "$WORK/$name.shots")
    if [ $# -gt 0 ]; then
        # shellcheck disable=SC2086
        "$ZARBO" --window $SIZE --data-dir "$data" $OFFLINE --frames 2 >/dev/null 2>&1
        while [ $# -gt 0 ]; do
            "$SAVE" --data-dir "$data" set "$1" "$2" "$3" >/dev/null
            shift 3
        done
    fi
    # shellcheck disable=SC2086
    "$ZARBO" --window $SIZE --data-dir "$data" $OFFLINE --scene "$scene" --script "$WORK/$name.txt" \
        --frames "$end" --unpaced --record "$HERE/$name.zrec" >"$WORK/$name.log" 2>&1 \
        || { tail -n 30 "$WORK/$name.log"; echo "record-games: $name did not play"; exit 1; }
    echo "record-games: $name.zrec ($end frames)"
}

run() {
    # The officer's lessons of the first three levels count as done: these
    # games are the levels' own play.
    local lessons="Tut1Complete bool true Tut2Complete bool true Tut3Complete bool true"
    # A fresh game: the privacy panel, level 1 won, back to the results.
    # shellcheck disable=SC2086
    record level-won loop 0 $lessons
    # Level 2: the glass over a dog, then a hint.
    # shellcheck disable=SC2086
    record glass-and-hint glass 2 PP bool true levelreached int 2 levelnumber int 1 hints int 3 $lessons
    # Level 4: a dog found, then the level left through the pause panel.
    record quit-through-pause quit 4 PP bool true levelreached int 4 levelnumber int 3 hints int 3
}

if [ -z "${DISPLAY:-}" ]; then
    exec xvfb-run -a -s '-screen 0 1280x720x24' bash "$0" "$@"
fi
run
