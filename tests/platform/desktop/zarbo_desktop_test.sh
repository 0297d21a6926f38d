#!/usr/bin/env bash
# Runs the real `zarbo` in a window on a virtual X display (Xvfb, Mesa's
# software renderer, through with_xvfb.sh) and checks what a player would see
# and hear.
#
#   zarbo_desktop_test.sh CASE
#
# Environment (set by CTest): ZARBO (the game), TOOL (desktop_test_tool),
# REFS (the folder of reference images), WORK (a folder for this case's
# screenshots, logs and diff images). ZARBO_UPDATE_REFERENCES=1 makes the
# comparisons write the new screenshots over the references instead.
set -uo pipefail

CASE=${1:?which case}
: "${ZARBO:?}" "${TOOL:?}" "${REFS:?}" "${WORK:?}"
SIZE=640x360
# A phone held upright, and the middle of the menu's PLAY button there, in
# the engine's pixels (y up).
PHONE=720x1280
PHONE_PLAY_X=360
PHONE_PLAY_Y=533
TITLE="Where's Zarbo"
# The button's middle at 640x360, in the engine's pixels (y up) and in X's (y down).
BUTTON_X=553
BUTTON_Y=37
BUTTON_XY=$((360 - BUTTON_Y))

fail() {
    echo "FAIL ($CASE): $*"
    for f in "$WORK"/*.log; do [ -f "$f" ] && { echo "--- $f"; tail -n 40 "$f"; }; done
    exit 1
}

# Waits for a process to end, at most $2 seconds; its exit code, or 124.
wait_for() {
    local pid=$1 limit=$2 waited=0
    while kill -0 "$pid" 2>/dev/null; do
        if [ "$waited" -ge $((limit * 10)) ]; then
            kill -9 "$pid" 2>/dev/null
            wait "$pid" 2>/dev/null
            return 124
        fi
        sleep 0.1
        waited=$((waited + 1))
    done
    wait "$pid"
}

find_window() {
    timeout 30 xdotool search --sync --onlyvisible --name "^$TITLE\$" | head -n 1
}

count() { grep -c -- "$1" "$2" || true; }

# Waits until the game in window log $1 draws (its first log line), so that
# events sent after this are not lost to a slow start; then $2 seconds more.
wait_for_drawing() {
    for _ in $(seq 200); do grep -q "^Window:" "$1" && break; sleep 0.1; done
    sleep "$2"
}

# A fresh data folder holding the saved game of a player past level 1, with
# hints and the officer's lessons done: the level 2 cases start on it.
OFFLINE="--set time.server=127.0.0.1:9"
# The front end's pictures show the menu, not the title sequence before it.
NO_TITLE="--set frontend.title=false"
prepare_level_two_save() { prepare_save_at 2; }
# The same at level $1 (1 to 30), as desktop_level_loop_script's levels start.
prepare_save_at() {
    : "${ZARBO_SAVE:?}"
    local entry
    rm -rf "$WORK/data"
    # shellcheck disable=SC2086
    "$ZARBO" --window $SIZE --data-dir "$WORK/data" $OFFLINE --frames 2 >"$WORK/first.log" 2>&1 \
        || fail "zarbo exited with $? on the first start"
    for entry in "PP bool true" "levelreached int $1" "levelnumber int $(($1 - 1))" "hints int 3" \
                 "Tut1Complete bool true" "Tut2Complete bool true" "Tut3Complete bool true"; do
        # shellcheck disable=SC2086
        "$ZARBO_SAVE" --data-dir "$WORK/data" set $entry >>"$WORK/save.log" 2>&1 || fail "could not set $entry"
    done
}

compare() {  # compare REFERENCE ACTUAL [--different]
    local name
    name=$(basename "$2" .png)
    "$TOOL" compare "$REFS/$1" "$2" "$WORK/$name-diff.png" ${3:-} || fail "screenshot $2 against $1"
}

run_case() {
    case "$CASE" in
    script_click)
        # The same scripted click that zarbo-sim takes presses the button.
        "$ZARBO" --scene Demo --window $SIZE --data-dir "$WORK/data" --screenshot "$WORK/still.png" --frames 40 >"$WORK/still.log" 2>&1 \
            || fail "zarbo exited with $? without a script"
        printf '# a tap on the button\n10 click %d %d\n' $BUTTON_X $BUTTON_Y >"$WORK/click.script"
        "$ZARBO" --scene Demo --window $SIZE --data-dir "$WORK/data" --script "$WORK/click.script" --screenshot "$WORK/clicked.png" \
            --frames 40 >"$WORK/clicked.log" 2>&1 || fail "zarbo exited with $? with the script"
        grep -q "Demo: button clicked (1)" "$WORK/clicked.log" || fail "the click did not reach the button"
        grep -q "Demo: button clicked" "$WORK/still.log" && fail "the button was clicked without input"
        compare demo_frame40.png "$WORK/still.png"
        compare demo_clicked.png "$WORK/clicked.png"
        # The tolerance tells a pressed button from an unpressed one.
        compare demo_frame40.png "$WORK/clicked.png" --different
        ;;
    xdotool_input)
        # Real X events: a drag pans, Ctrl+drag and the wheel zoom, a click
        # presses the button.
        "$ZARBO" --scene Demo --window $SIZE --data-dir "$WORK/data" --screenshot "$WORK/played.png" --frames 360 \
            >"$WORK/played.log" 2>&1 &
        local pid=$!
        local wid
        wid=$(find_window) || true
        [ -n "$wid" ] || fail "no window appeared"
        # Events go out only once the game draws (its first log line), so a
        # slow start loses none of them.
        wait_for_drawing "$WORK/played.log" 1
        local step=0.15
        xdotool mousemove --window "$wid" 320 150; sleep $step
        xdotool mousedown 1; sleep $step
        xdotool mousemove --window "$wid" 300 160; sleep $step
        xdotool mousemove --window "$wid" 270 170; sleep $step
        xdotool mouseup 1; sleep $step
        xdotool mousemove --window "$wid" 330 200; sleep $step
        xdotool keydown ctrl; sleep $step
        xdotool mousedown 1; sleep $step
        xdotool mousemove --window "$wid" 345 200; sleep $step
        xdotool mousemove --window "$wid" 360 200; sleep $step
        xdotool mouseup 1; sleep $step
        xdotool keyup ctrl; sleep $step
        xdotool click 4; sleep 0.6
        xdotool mousemove --window "$wid" $BUTTON_X $BUTTON_XY; sleep $step
        xdotool click 1
        wait_for $pid 60
        local rc=$?
        [ $rc -eq 0 ] || fail "zarbo exited with $rc"
        grep -q "Demo: button clicked (1)" "$WORK/played.log" || fail "the X click did not reach the button"
        if [ -n "${ZARBO_SANITIZED:-}" ]; then
            echo "sanitizer build: the picture is compared in the plain builds only"
        else
            compare demo_xdotool.png "$WORK/played.png"
        fi
        ;;
    close_window)
        # The close button quits within one frame, after telling the game it
        # is paused (when it saves).
        "$ZARBO" --scene Demo --window $SIZE --data-dir "$WORK/data" >"$WORK/close.log" 2>&1 &
        local pid=$!
        local wid
        wid=$(find_window) || true
        [ -n "$wid" ] || fail "no window appeared"
        sleep 1
        "$TOOL" close-window "$wid" || fail "could not send the close"
        wait_for $pid 20
        local rc=$?
        [ $rc -eq 0 ] || fail "zarbo exited with $rc after the close"
        local closed ran
        closed=$(sed -n 's/^Window: closed after frame \([0-9]*\); quitting$/\1/p' "$WORK/close.log")
        ran=$(sed -n 's/^zarbo: ran \([0-9]*\) frames$/\1/p' "$WORK/close.log")
        [ -n "$closed" ] || fail "the close was not seen"
        [ "$closed" = "$ran" ] || fail "frames went on after the close ($closed, then $ran)"
        local paused quit
        paused=$(grep -n "Demo: application paused" "$WORK/close.log" | head -n 1 | cut -d: -f1)
        quit=$(grep -n "^zarbo: ran" "$WORK/close.log" | cut -d: -f1)
        [ -n "$paused" ] && [ "$paused" -lt "$quit" ] || fail "the game did not hear of the pause before the end"
        ;;
    escape_quits)
        # Escape reaches the game as its back action; the demo quits on it.
        "$ZARBO" --scene Demo --window $SIZE --data-dir "$WORK/data" >"$WORK/escape.log" 2>&1 &
        local pid=$!
        local wid
        wid=$(find_window) || true
        [ -n "$wid" ] || fail "no window appeared"
        sleep 0.5
        xdotool mousemove --window "$wid" 320 180
        xdotool key --window "$wid" Escape
        wait_for $pid 20
        local rc=$?
        [ $rc -eq 0 ] || fail "zarbo exited with $rc after Escape"
        grep -q "Demo: back pressed; quitting" "$WORK/escape.log" || fail "Escape did not reach the game"
        ;;
    missing_font_and_sound)
        # A font setting that names no file, and no sound device: one line
        # each, and the game goes on.
        SDL_AUDIODRIVER=nosuchdriver "$ZARBO" --scene Demo --window $SIZE --data-dir "$WORK/data" --set ui.font=/nonexistent/zarbo.ttf \
            --screenshot "$WORK/nofile.png" --frames 20 >"$WORK/nofile.log" 2>&1 || fail "zarbo exited with $?"
        [ "$(count 'no font file at "/nonexistent/zarbo.ttf"' "$WORK/nofile.log")" = 1 ] || fail "not one line for the font"
        [ "$(count 'no sound device' "$WORK/nofile.log")" = 1 ] || fail "not one line for the sound device"
        grep -q "zarbo: ran 20 frames" "$WORK/nofile.log" || fail "the game did not go on"
        # With the font from fontconfig's own choice the picture is the usual.
        compare demo_frame20.png "$WORK/nofile.png"
        # No font at all: fontconfig with an empty configuration.
        printf '<?xml version="1.0"?>\n<fontconfig></fontconfig>\n' >"$WORK/no-fonts.conf"
        FONTCONFIG_FILE="$WORK/no-fonts.conf" "$ZARBO" --scene Demo --window $SIZE --data-dir "$WORK/data" \
            --screenshot "$WORK/nofonts.png" --frames 20 >"$WORK/nofonts.log" 2>&1 || fail "zarbo exited with $? without fonts"
        [ "$(count 'found no TrueType font' "$WORK/nofonts.log")" = 1 ] || fail "not one line for the missing fonts"
        grep -q "zarbo: ran 20 frames" "$WORK/nofonts.log" || fail "the game did not go on without fonts"
        # Everything but the texts is there: the tolerance sees the texts missing.
        compare demo_frame20.png "$WORK/nofonts.png" --different
        ;;
    sound_disk)
        # SDL's disk driver writes what the device would play: the button's
        # beep must be in it.
        printf '10 click %d %d\n' $BUTTON_X $BUTTON_Y >"$WORK/click.script"
        SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$WORK/sound.raw" "$ZARBO" --scene Demo --window $SIZE --data-dir "$WORK/data" \
            --script "$WORK/click.script" --frames 60 >"$WORK/sound.log" 2>&1 || fail "zarbo exited with $?"
        grep -q "^Sound: disk device" "$WORK/sound.log" || fail "the disk sound device did not open"
        local peak
        peak=$("$TOOL" pcm-peak "$WORK/sound.raw" | cut -d' ' -f1)
        awk -v p="$peak" 'BEGIN { exit !(p > 0.2 && p <= 1.0) }' || fail "the beep is not in the sound (peak $peak)"
        ;;
    window_options)
        # The window's size and full screen, from the options and settings.
        local args expected
        while IFS='|' read -r args expected; do
            # shellcheck disable=SC2086
            "$ZARBO" --scene Demo --data-dir "$WORK/data" $args --screenshot "$WORK/window.png" --frames 3 >"$WORK/window.log" 2>&1 \
                || fail "zarbo $args exited with $?"
            [ "$("$TOOL" size "$WORK/window.png" | cut -d' ' -f1)" = "$expected" ] || fail "zarbo $args did not draw $expected"
        done <<'TABLE'
--window 800x450|800x450
--set window.size=480x640|480x640
--window 800x450 --set window.size=400x300|400x300
--fullscreen|1280x720
--set window.fullscreen=on --window 640x360|1280x720
TABLE
        "$ZARBO" --data-dir "$WORK/data" --window 0x10 >"$WORK/bad.log" 2>&1
        [ $? -eq 2 ] || fail "a bad window size was not refused"
        local bad
        for bad in 0:x.png 12 :x.png 5: x:y.png; do
            "$ZARBO" --scene Demo --data-dir "$WORK/data" --screenshot-at "$bad" >"$WORK/bad.log" 2>&1
            [ $? -eq 2 ] || fail "--screenshot-at $bad was not refused"
        done
        ;;
    front_end)
        # The game's own first scene, as `zarbo` starts without options.
        "$ZARBO" --window $SIZE --data-dir "$WORK/data" --screenshot "$WORK/front.png" --frames 60 >"$WORK/front.log" 2>&1 \
            || fail "zarbo exited with $? in the front end"
        grep -q "^zarbo: ran 60 frames" "$WORK/front.log" || fail "the front end did not run"
        local size colours
        read -r size colours < <("$TOOL" size "$WORK/front.png")
        [ "$size" = $SIZE ] && [ "$colours" -gt 20 ] || fail "the front end drew nothing much ($size, $colours colours)"
        "$ZARBO" --scene NoSuchScene --data-dir "$WORK/data" >"$WORK/noscene.log" 2>&1
        [ $? -eq 1 ] && grep -q "Demo" "$WORK/noscene.log" || fail "an unknown scene was not refused with the build list"
        ;;
    front_end_screens)
        # The front end on prepared saves: the main menu, and the level select
        # with the results of level 4 running. Network time goes to a local
        # port where nothing answers: the game plays offline on the machine's
        # clock, with full energy, so no countdown reaches the pictures.
        : "${ZARBO_SAVE:?}"
        # shellcheck disable=SC2086
        "$ZARBO" --window $SIZE --data-dir "$WORK/data" $OFFLINE --frames 5 >"$WORK/first.log" 2>&1 \
            || fail "zarbo exited with $? on the first start"
        "$ZARBO_SAVE" --data-dir "$WORK/data" set PP bool true >"$WORK/save.log" 2>&1 || fail "could not accept the privacy policy"
        "$ZARBO_SAVE" --data-dir "$WORK/data" set levelreached int 7 >>"$WORK/save.log" 2>&1 || fail "could not set the level"
        # shellcheck disable=SC2086
        "$ZARBO" --window $SIZE --data-dir "$WORK/data" $OFFLINE $NO_TITLE --screenshot "$WORK/menu.png" --frames 60 \
            >"$WORK/menu.log" 2>&1 || fail "zarbo exited with $? in the main menu"
        compare front_end_menu.png "$WORK/menu.png"
        # The same menu moved through with the keyboard: the focus ring on PLAY.
        printf '# Tab six times, to PLAY\n10 key tab\n12 key tab\n14 key tab\n16 key tab\n18 key tab\n20 key tab\n' \
            >"$WORK/tabs.script"
        # shellcheck disable=SC2086
        "$ZARBO" --window $SIZE --data-dir "$WORK/data" $OFFLINE $NO_TITLE --script "$WORK/tabs.script" \
            --screenshot "$WORK/menu_focus.png" --frames 60 >"$WORK/menu_focus.log" 2>&1 \
            || fail "zarbo exited with $? in the main menu with the keyboard"
        compare front_end_menu_focus.png "$WORK/menu_focus.png"
        local entry
        for entry in "levelreached int 3" "levelnumber int 3" "levelcomplete bool true" "levelcoins int 37"; do
            # shellcheck disable=SC2086
            "$ZARBO_SAVE" --data-dir "$WORK/data" set $entry >>"$WORK/save.log" 2>&1 || fail "could not set $entry"
        done
        # shellcheck disable=SC2086
        "$ZARBO" --window $SIZE --data-dir "$WORK/data" $OFFLINE $NO_TITLE --screenshot "$WORK/results.png" --frames 30 \
            >"$WORK/results.log" 2>&1 || fail "zarbo exited with $? in the results"
        grep -q "Update stickers only" "$WORK/results.log" || fail "the results did not start"
        compare front_end_results.png "$WORK/results.png"
        # The menu and the level select in a window shaped like a phone held
        # upright, on the saved game of the menu's picture with the starter pack
        # taken, so that its offer does not cover them.
        for entry in "levelreached int 7" "levelcomplete bool false" "levelcoins int 0" "starterofferbought bool true"; do
            # shellcheck disable=SC2086
            "$ZARBO_SAVE" --data-dir "$WORK/data" set $entry >>"$WORK/save.log" 2>&1 || fail "could not set $entry"
        done
        # shellcheck disable=SC2086
        "$ZARBO" --window $PHONE --data-dir "$WORK/data" $OFFLINE $NO_TITLE --screenshot "$WORK/phone_menu.png" \
            --frames 60 >"$WORK/phone_menu.log" 2>&1 || fail "zarbo exited with $? in the upright menu"
        compare front_end_phone_menu.png "$WORK/phone_menu.png"
        printf '# PLAY on the menu\n5 click %d %d\n' $PHONE_PLAY_X $PHONE_PLAY_Y >"$WORK/phone_play.script"
        # shellcheck disable=SC2086
        "$ZARBO" --window $PHONE --data-dir "$WORK/data" $OFFLINE $NO_TITLE --script "$WORK/phone_play.script" \
            --screenshot "$WORK/phone_level_select.png" --frames 90 >"$WORK/phone_level_select.log" 2>&1 \
            || fail "zarbo exited with $? in the upright level select"
        compare front_end_phone_level_select.png "$WORK/phone_level_select.png"
        # The screens that have no picture above, in the wide window: the
        # privacy panel of a first start, the level select and the settings
        # panel reached with a click (a script's y counts up from the bottom),
        # and the title sequence on its way (a script fixes every frame's
        # time, so the dogs stand where they stood in the reference).
        # shellcheck disable=SC2086
        "$ZARBO" --window $SIZE --data-dir "$WORK/fresh" $OFFLINE $NO_TITLE --screenshot "$WORK/privacy.png" \
            --frames 30 >"$WORK/privacy.log" 2>&1 || fail "zarbo exited with $? on the privacy panel"
        compare front_end_privacy.png "$WORK/privacy.png"
        printf '# PLAY on the menu\n5 click 320 77\n' >"$WORK/play.script"
        # shellcheck disable=SC2086
        "$ZARBO" --window $SIZE --data-dir "$WORK/data" $OFFLINE $NO_TITLE --script "$WORK/play.script" \
            --screenshot "$WORK/level_select.png" --frames 60 >"$WORK/level_select.log" 2>&1 \
            || fail "zarbo exited with $? in the level select"
        compare front_end_level_select.png "$WORK/level_select.png"
        printf '# the settings button, top left\n5 click 37 327\n' >"$WORK/settings.script"
        # shellcheck disable=SC2086
        "$ZARBO" --window $SIZE --data-dir "$WORK/data" $OFFLINE $NO_TITLE --script "$WORK/settings.script" \
            --screenshot "$WORK/settings.png" --frames 30 >"$WORK/settings.log" 2>&1 \
            || fail "zarbo exited with $? in the settings panel"
        compare front_end_settings.png "$WORK/settings.png"
        printf '# nothing pressed\n' >"$WORK/title.script"
        # shellcheck disable=SC2086
        "$ZARBO" --window $SIZE --data-dir "$WORK/data" $OFFLINE --script "$WORK/title.script" --unpaced \
            --screenshot "$WORK/title.png" --frames 90 >"$WORK/title.log" 2>&1 \
            || fail "zarbo exited with $? in the title sequence"
        compare front_end_title.png "$WORK/title.png"
        ;;
    sticker_book)
        # The sticker book opened from the level select (PLAY on the menu,
        # then the book's button at the bottom left), offline, on three
        # saves: nothing found, half the City found with its first set
        # complete, and the City's three sets claimed, its glass awarded.
        : "${ZARBO_SAVE:?}"
        # shellcheck disable=SC2086
        "$ZARBO" --window $SIZE --data-dir "$WORK/data" $OFFLINE --frames 2 >"$WORK/first.log" 2>&1 \
            || fail "zarbo exited with $? on the first start"
        local entry n shot
        for entry in "PP bool true" "levelreached int 4" "starterofferbought bool true" "stickerbooktutorial bool true"; do
            # shellcheck disable=SC2086
            "$ZARBO_SAVE" --data-dir "$WORK/data" set $entry >>"$WORK/save.log" 2>&1 || fail "could not set $entry"
        done
        printf '# PLAY on the menu, then the sticker book\n5 click 320 77\n45 click 63 43\n' >"$WORK/book.script"
        for shot in empty half complete; do
            case $shot in
                half) for n in 0 1 2 3 4 9; do
                          "$ZARBO_SAVE" --data-dir "$WORK/data" set "sticker-0-$n" int 1 >>"$WORK/save.log" 2>&1 \
                              || fail "could not set sticker $n"
                      done ;;
                complete) for n in 5 6 7 8 10 11; do
                              "$ZARBO_SAVE" --data-dir "$WORK/data" set "sticker-0-$n" int 1 >>"$WORK/save.log" 2>&1 \
                                  || fail "could not set sticker $n"
                          done
                          for n in 0 1 2; do
                              "$ZARBO_SAVE" --data-dir "$WORK/data" set "set${n}claimed" bool true >>"$WORK/save.log" 2>&1 \
                                  || fail "could not claim set $n"
                          done ;;
            esac
            # shellcheck disable=SC2086
            "$ZARBO" --window $SIZE --data-dir "$WORK/data" $OFFLINE $NO_TITLE --script "$WORK/book.script" \
                --screenshot "$WORK/book_$shot.png" --frames 80 >"$WORK/book_$shot.log" 2>&1 \
                || fail "zarbo exited with $? in the sticker book ($shot)"
            compare "sticker_book_$shot.png" "$WORK/book_$shot.png"
        done
        grep -q "Equip glass" "$WORK/book_complete.log" && fail "the glass went in use without its button"
        ;;
    level_loop)
        # A fresh game played through level 1 with real clicks: the script
        # comes from playing the same loop headless at this window size.
        : "${LOOP_SCRIPT:?}"
        "$LOOP_SCRIPT" loop 640 360 "$WORK/loop.txt" "$WORK/shots.txt" >"$WORK/script.log" 2>&1 \
            || fail "the loop could not be played headless"
        # The fresh game of the script: a first start, then the officer's
        # lessons marked done.
        : "${ZARBO_SAVE:?}"
        rm -rf "$WORK/data"
        # shellcheck disable=SC2086
        "$ZARBO" --window $SIZE --data-dir "$WORK/data" $OFFLINE --frames 2 >"$WORK/first.log" 2>&1 \
            || fail "zarbo exited with $? on the first start"
        local done
        for done in Tut1Complete Tut2Complete Tut3Complete; do
            "$ZARBO_SAVE" --data-dir "$WORK/data" set $done bool true >>"$WORK/save.log" 2>&1 || fail "could not set $done"
        done
        # One run plays the loop and takes every picture on its way; the
        # frames follow each other unpaced, as the script fixes every frame.
        local name frame end shots=()
        end=$(awk '$1 == "end" { print $2 }' "$WORK/shots.txt")
        if [ -z "${ZARBO_SANITIZED:-}" ]; then
            while read -r name frame; do
                [ "$name" = end ] || shots+=(--screenshot-at "$frame:$WORK/level_$name.png")
            done <"$WORK/shots.txt"
        fi
        # shellcheck disable=SC2086
        "$ZARBO" --window $SIZE --data-dir "$WORK/data" $OFFLINE --script "$WORK/loop.txt" --frames "$end" --unpaced \
            "${shots[@]}" >"$WORK/loop.log" 2>&1 || fail "zarbo exited with $? in the loop"
        grep -q "Tapped on dog 1" "$WORK/loop.log" || fail "no dog was found"
        grep -q "Update stickers only" "$WORK/loop.log" || fail "the results did not start after the level"
        [ "$(count "Tapped on dog 1" "$WORK/loop.log")" -eq 3 ] || fail "not every dog of level 1 was found"
        if [ -n "${ZARBO_SANITIZED:-}" ]; then
            # A sanitizer build draws several times slower: the loop itself is
            # its test, the pictures are compared in the plain builds.
            echo "sanitizer build: the pictures are compared in the plain builds only"
            echo "PASS ($CASE)"
            return 0
        fi
        while read -r name frame; do
            [ "$name" = end ] || compare "level_$name.png" "$WORK/level_$name.png"
        done <"$WORK/shots.txt"
        ;;
    record_replay)
        # A game played with real X events and recorded, then replayed
        # headless from the recording alone: the same saved game, byte for
        # byte, and the same log of the game.
        : "${ZARBO_SIM:?}" "${ZARBO_SAVE:?}"
        prepare_save_at 4
        # shellcheck disable=SC2086
        "$ZARBO" --window $SIZE --data-dir "$WORK/data" $OFFLINE $NO_TITLE --record "$WORK/game.zrec" \
            >"$WORK/played.log" 2>&1 &
        local pid=$!
        local wid
        wid=$(find_window) || true
        [ -n "$wid" ] || fail "no window appeared"
        wait_for_drawing "$WORK/played.log" 1
        # The recording grows a line a frame: each step waits for the game to
        # have played on by so many frames, however slow the machine is.
        local at=0
        frames_on() {
            local target=$((at + $1)) now
            for _ in $(seq 600); do
                now=$(grep -o '^#@ [0-9]* dt' "$WORK/game.zrec" | tail -n 1 | cut -d' ' -f2)
                [ "${now:-0}" -ge "$target" ] && break
                sleep 0.1
            done
            at=${now:-0}
        }
        # OK on the starter offer the menu opens with, PLAY, PLAY LEVEL on the
        # level select, the level intro's button, then a look round the level.
        frames_on 150
        xdotool mousemove --window "$wid" 320 253 click 1; frames_on 60
        xdotool mousemove --window "$wid" 320 283 click 1; frames_on 90
        xdotool mousemove --window "$wid" 505 316 click 1; frames_on 200
        xdotool mousemove --window "$wid" 320 250 click 1; frames_on 120
        xdotool mousemove --window "$wid" 400 180 mousedown 1; frames_on 10
        xdotool mousemove --window "$wid" 300 190; frames_on 10
        xdotool mousemove --window "$wid" 200 200; frames_on 10
        xdotool mouseup 1; frames_on 10
        xdotool mousemove --window "$wid" 330 170 click 1; frames_on 60
        "$TOOL" close-window "$wid" || fail "could not send the close"
        wait_for $pid 30
        local rc=$?
        [ $rc -eq 0 ] || fail "zarbo exited with $rc"
        grep -q "mousedown" "$WORK/game.zrec" || fail "the clicks were not recorded"
        grep -q "^#@ [0-9]* end$" "$WORK/game.zrec" || fail "the recording does not say where the game ended"
        "$ZARBO_SIM" --replay "$WORK/game.zrec" --data-dir "$WORK/replay" >"$WORK/replay.log" 2>&1 \
            || fail "the replay exited with $?"
        grep -q "to the same saved game" "$WORK/replay.log" || fail "the replay did not say it matched"
        local f
        for f in "$WORK"/data/*.txt; do
            cmp "$f" "$WORK/replay/$(basename "$f")" || fail "the saved game $(basename "$f") differs after the replay"
        done
        # The game's own lines: the window's, the sound device's, the level
        # pictures', the notification service's (the desktop's or none) and
        # the programs' own are the back ends'.
        local backend='^(Window:|Warning: Sound:|Sound:|pictures:|Screenshot:|(Warning: )?Notification service:|zarbo: |zarbo-sim: )'
        sed "s#$WORK/data#DATA#g" "$WORK/played.log" | grep -Ev "$backend" >"$WORK/played.game.log"
        sed "s#$WORK/replay#DATA#g" "$WORK/replay.log" | grep -Ev "$backend" >"$WORK/replay.game.log"
        diff "$WORK/played.game.log" "$WORK/replay.game.log" >"$WORK/log.diff" \
            || fail "the replay's log differs: $(head -n 20 "$WORK/log.diff")"
        [ "$(wc -l <"$WORK/played.game.log")" -gt 20 ] || fail "the game logged too little to compare"
        grep -q "level chosen to play = 4" "$WORK/played.game.log" || fail "the recorded game did not reach level 4"
        # Without the click on PLAY LEVEL the game goes another way, and the
        # replay says after which frame the saved game first differs.
        local third
        third=$(grep "^[0-9]* mousedown " "$WORK/game.zrec" | sed -n 3p | cut -d' ' -f1)
        [ -n "$third" ] || fail "the recording holds fewer than three clicks"
        grep -v "^$third " "$WORK/game.zrec" >"$WORK/changed.zrec"
        "$ZARBO_SIM" --replay "$WORK/changed.zrec" --data-dir "$WORK/changed" >"$WORK/changed.log" 2>&1
        rc=$?
        [ $rc -eq 3 ] || fail "a replay that went another way exited with $rc"
        grep -Eq "the saved game first differs after frame [0-9]+ " "$WORK/changed.log" \
            || fail "the replay did not name the frame where it went another way"
        ;;
    place_pictures)
        # The pictures of the levels, made from the levels on the first start
        # and kept in the data folder; the menu and the level select show
        # them, and later starts read them back.
        : "${ZARBO_SAVE:?}"
        # shellcheck disable=SC2086
        "$ZARBO" --window $SIZE --data-dir "$WORK/data" $OFFLINE --frames 5 >"$WORK/first.log" 2>&1 \
            || fail "zarbo exited with $? on the first start"
        [ "$(count "pictures: made the picture of level" "$WORK/first.log")" -eq 5 ] \
            || fail "the first start did not make a picture of each City level"
        [ "$(find "$WORK/data/pictures" -name 'level-*.png' | wc -l)" -eq 5 ] || fail "the pictures were not kept"
        local entry
        for entry in "PP bool true" "levelreached int 3" "starterofferbought bool true"; do
            # shellcheck disable=SC2086
            "$ZARBO_SAVE" --data-dir "$WORK/data" set $entry >>"$WORK/save.log" 2>&1 || fail "could not set $entry"
        done
        # shellcheck disable=SC2086
        "$ZARBO" --window $SIZE --data-dir "$WORK/data" $OFFLINE $NO_TITLE --screenshot "$WORK/menu.png" --frames 60 \
            >"$WORK/menu.log" 2>&1 || fail "zarbo exited with $? in the main menu"
        grep -q "pictures: made" "$WORK/menu.log" && fail "a kept picture was made again"
        compare pictures_menu.png "$WORK/menu.png"
        # A damaged picture is made again, with a line that says so.
        find "$WORK/data/pictures" -name 'level-1-*.png' -exec sh -c 'echo damaged >"$1"' sh {} \;
        printf '# PLAY on the menu\n5 click 320 77\n' >"$WORK/play.script"
        # shellcheck disable=SC2086
        "$ZARBO" --window $SIZE --data-dir "$WORK/data" $OFFLINE $NO_TITLE --script "$WORK/play.script" \
            --screenshot "$WORK/level_select.png" --frames 90 >"$WORK/level_select.log" 2>&1 \
            || fail "zarbo exited with $? in the level select"
        grep -q "is damaged; the picture is made again" "$WORK/level_select.log" || fail "the damaged picture was not named"
        [ "$(count "pictures: made the picture of level 2 " "$WORK/level_select.log")" -eq 1 ] \
            || fail "the damaged picture was not made again"
        compare pictures_level_select.png "$WORK/level_select.png"
        # Back from the City's last level: the next area's welcome, with its
        # picture (drawn until that area has levels of its own).
        for entry in "levelreached int 4" "levelnumber int 4" "levelcomplete bool true"; do
            # shellcheck disable=SC2086
            "$ZARBO_SAVE" --data-dir "$WORK/data" set $entry >>"$WORK/save.log" 2>&1 || fail "could not set $entry"
        done
        # shellcheck disable=SC2086
        "$ZARBO" --window $SIZE --data-dir "$WORK/data" $OFFLINE $NO_TITLE --unpaced --screenshot "$WORK/welcome.png" \
            --frames 400 >"$WORK/welcome.log" 2>&1 || fail "zarbo exited with $? in the welcome"
        compare pictures_welcome.png "$WORK/welcome.png"
        ;;
    city_openings)
        # Each City level straight from its scene, past its title and intro:
        # the view a player opens it on.
        : "${LOOP_SCRIPT:?}"
        local level end
        for level in 1 2 3 4 5; do
            "$LOOP_SCRIPT" "opening$level" 640 360 "$WORK/opening$level.txt" "$WORK/shots$level.txt" \
                >"$WORK/script$level.log" 2>&1 || fail "level $level could not be opened headless"
            end=$(awk '$1 == "opening" { print $2 }' "$WORK/shots$level.txt")
            prepare_save_at $level
            # shellcheck disable=SC2086
            "$ZARBO" --window $SIZE --data-dir "$WORK/data" $OFFLINE --scene $level --script "$WORK/opening$level.txt" \
                --unpaced --screenshot "$WORK/city_level$level.png" --frames "$end" >"$WORK/opening$level.log" 2>&1 \
                || fail "zarbo exited with $? in level $level"
            compare "city_level$level.png" "$WORK/city_level$level.png"
        done
        ;;
    lessons)
        # The officer's lesson in each of the first three levels, on a game
        # that has got there with the level's lesson still to come: the
        # officer beside the panel once the first line is typed out.
        : "${LOOP_SCRIPT:?}"
        local level end
        for level in 1 2 3; do
            "$LOOP_SCRIPT" "lesson$level" 640 360 "$WORK/lesson$level.txt" "$WORK/shots$level.txt" \
                >"$WORK/script$level.log" 2>&1 || fail "the lesson of level $level could not be played headless"
            end=$(awk '$1 == "lesson" { print $2 }' "$WORK/shots$level.txt")
            prepare_save_at $level
            "$ZARBO_SAVE" --data-dir "$WORK/data" set "Tut${level}Complete" bool false >>"$WORK/save.log" 2>&1 \
                || fail "could not open the lesson of level $level"
            # shellcheck disable=SC2086
            "$ZARBO" --window $SIZE --data-dir "$WORK/data" $OFFLINE --scene $level --script "$WORK/lesson$level.txt" \
                --unpaced --screenshot "$WORK/lesson_level$level.png" --frames "$end" >"$WORK/lesson$level.log" 2>&1 \
                || fail "zarbo exited with $? in the lesson of level $level"
            compare "lesson_level$level.png" "$WORK/lesson_level$level.png"
        done
        ;;
    level_glass)
        # Level 2 on a game past it: the glass opened by a pinch over a dog,
        # then a hint showing a dog with its bubble.
        : "${LOOP_SCRIPT:?}"
        "$LOOP_SCRIPT" glass 640 360 "$WORK/glass.txt" "$WORK/shots.txt" >"$WORK/script.log" 2>&1 \
            || fail "the glass and hint could not be played headless"
        local name frame end shots=()
        end=$(awk '$1 == "end" { print $2 }' "$WORK/shots.txt")
        while read -r name frame; do
            [ "$name" = end ] || shots+=(--screenshot-at "$frame:$WORK/level_$name.png")
        done <"$WORK/shots.txt"
        prepare_level_two_save
        # shellcheck disable=SC2086
        "$ZARBO" --window $SIZE --data-dir "$WORK/data" $OFFLINE --scene 2 --script "$WORK/glass.txt" --frames "$end" \
            --unpaced "${shots[@]}" >"$WORK/glass.log" 2>&1 || fail "zarbo exited with $? in the glass and hint run"
        while read -r name frame; do
            [ "$name" = end ] || compare "level_$name.png" "$WORK/level_$name.png"
        done <"$WORK/shots.txt"
        grep -q "init mag" "$WORK/glass.log" || fail "the pinch did not open the glass"
        ;;
    end_scene)
        # The end scene on a game with every level done, once with a sticker
        # still out there and once with everything found: the officer's
        # closing line said in full beside its panel, waiting for the tap.
        : "${ZARBO_SAVE:?}"
        local alldone entry
        printf '# nothing pressed\n' >"$WORK/none.script"
        for alldone in 1 2; do
            prepare_save_at 30
            for entry in "alllevelscomplete bool true" "alldone int $alldone"; do
                # shellcheck disable=SC2086
                "$ZARBO_SAVE" --data-dir "$WORK/data" set $entry >>"$WORK/save.log" 2>&1 || fail "could not set $entry"
            done
            # shellcheck disable=SC2086
            "$ZARBO" --window $SIZE --data-dir "$WORK/data" $OFFLINE --scene AllDogsFound --script "$WORK/none.script" \
                --unpaced --screenshot "$WORK/end_scene_$alldone.png" --frames 520 >"$WORK/end_scene_$alldone.log" 2>&1 \
                || fail "zarbo exited with $? in the end scene"
            grep -q "talkend" "$WORK/end_scene_$alldone.log" || fail "the officer did not finish the line"
            compare "end_scene_$alldone.png" "$WORK/end_scene_$alldone.png"
        done
        # A finished game played as a player would: PLAY on the menu, the
        # City's tab, its first level and PLAY LEVEL lead to the end scene;
        # a click once the officer has finished goes back to the menu.
        prepare_save_at 30
        for entry in "alllevelscomplete bool true" "Tut3Complete bool true" "starterofferbought bool true"; do
            # shellcheck disable=SC2086
            "$ZARBO_SAVE" --data-dir "$WORK/data" set $entry >>"$WORK/save.log" 2>&1 || fail "could not set $entry"
        done
        printf '# PLAY, the City tab, level 1, PLAY LEVEL; then a tap on the end scene\n5 click 320 77\n40 click 70 283\n60 click 80 200\n80 click 505 44\n700 click 320 180\n' \
            >"$WORK/finish.script"
        # shellcheck disable=SC2086
        "$ZARBO" --window $SIZE --data-dir "$WORK/data" $OFFLINE $NO_TITLE --script "$WORK/finish.script" --unpaced \
            --screenshot-at 300:"$WORK/end_scene_reached.png" --screenshot "$WORK/end_scene_home.png" --frames 900 \
            >"$WORK/finish.log" 2>&1 || fail "zarbo exited with $? on the way through the end scene"
        grep -q "talkend" "$WORK/finish.log" || fail "the map did not lead to the end scene"
        sed -n '/talkend/,$p' "$WORK/finish.log" | grep -q "Load Game From Device" || fail "the end scene did not go back"
        "$ZARBO_SAVE" --data-dir "$WORK/data" dump | grep -q "^alldone	int	1$" || fail "alldone is not 1"
        compare end_scene_home.png "$WORK/end_scene_home.png"
        ;;
    store_pages)
        # The store opened from the main menu's coin counter, then each page
        # by its tab, on a saved game with coins and the second glass owned
        # (desktop_level_loop_script's storeGame), offline and without the
        # title sequence.
        : "${LOOP_SCRIPT:?}" "${ZARBO_SAVE:?}"
        "$LOOP_SCRIPT" store 640 360 "$WORK/store.txt" "$WORK/shots.txt" >"$WORK/script.log" 2>&1 \
            || fail "the store could not be played headless"
        local entry name frame end shots=()
        rm -rf "$WORK/data"
        # shellcheck disable=SC2086
        "$ZARBO" --window $SIZE --data-dir "$WORK/data" $OFFLINE --frames 2 >"$WORK/first.log" 2>&1 \
            || fail "zarbo exited with $? on the first start"
        for entry in "PP bool true" "levelreached int 7" "starterofferbought bool true" "coins int 1500" \
            "magGlassesBought1 bool true"; do
            # shellcheck disable=SC2086
            "$ZARBO_SAVE" --data-dir "$WORK/data" set $entry >>"$WORK/save.log" 2>&1 || fail "could not set $entry"
        done
        end=$(awk '$1 == "end" { print $2 }' "$WORK/shots.txt")
        while read -r name frame; do
            [ "$name" = end ] || shots+=(--screenshot-at "$frame:$WORK/$name.png")
        done <"$WORK/shots.txt"
        # shellcheck disable=SC2086
        "$ZARBO" --window $SIZE --data-dir "$WORK/data" $OFFLINE $NO_TITLE --script "$WORK/store.txt" \
            --frames "$end" --unpaced "${shots[@]}" >"$WORK/store.log" 2>&1 || fail "zarbo exited with $? in the store"
        grep -q "set items 4" "$WORK/store.log" || fail "the glasses tab did not open its page"
        while read -r name frame; do
            [ "$name" = end ] || compare "$name.png" "$WORK/$name.png"
        done <"$WORK/shots.txt"
        ;;
    level_no_hints)
        # Level 2 with no hints left: START on the intro, then the hint
        # button, which offers hints in the no-hints popup.
        prepare_level_two_save
        "$ZARBO_SAVE" --data-dir "$WORK/data" set hints int 0 >>"$WORK/save.log" 2>&1 || fail "could not set the hints"
        printf '# the intro'"'"'s start button\n90 click 320 73\n# the hint button, top right\n150 click 603 332\n' \
            >"$WORK/no_hints.script"
        # shellcheck disable=SC2086
        "$ZARBO" --window $SIZE --data-dir "$WORK/data" $OFFLINE --scene 2 --script "$WORK/no_hints.script" --unpaced \
            --screenshot "$WORK/no_hints.png" --frames 200 >"$WORK/no_hints.log" 2>&1 || fail "zarbo exited with $?"
        compare level_no_hints.png "$WORK/no_hints.png"
        ;;
    level_glass_mouse)
        # The glass with a mouse alone, through real X events: Ctrl+drag
        # opens it, the glass button closes it, the wheel opens it again, a
        # held button drags it; Escape opens the pause panel.
        prepare_level_two_save
        # shellcheck disable=SC2086
        "$ZARBO" --window $SIZE --data-dir "$WORK/data" $OFFLINE --scene 2 --frames 900 >"$WORK/mouse.log" 2>&1 &
        local pid=$!
        local wid
        wid=$(find_window) || true
        [ -n "$wid" ] || fail "no window appeared"
        wait_for_drawing "$WORK/mouse.log" 1.5
        local step=0.15
        # The intro's start button (X's y counts down from the top).
        xdotool mousemove --window "$wid" 320 287; sleep $step
        xdotool click 1; sleep 0.8
        xdotool mousemove --window "$wid" 330 200; sleep $step
        xdotool keydown ctrl; sleep $step
        xdotool mousedown 1; sleep $step
        xdotool mousemove --window "$wid" 345 200; sleep $step
        xdotool mousemove --window "$wid" 365 200; sleep $step
        xdotool mouseup 1; sleep $step
        xdotool keyup ctrl; sleep 0.8
        # The glass button, top right.
        xdotool mousemove --window "$wid" 533 28; sleep $step
        xdotool click 1; sleep 0.8
        xdotool mousemove --window "$wid" 300 180; sleep $step
        xdotool click 4; sleep 0.8
        xdotool mousemove --window "$wid" 450 250; sleep $step
        xdotool mousedown 1; sleep 0.6
        xdotool mousemove --window "$wid" 470 240; sleep $step
        xdotool mouseup 1; sleep $step
        xdotool key Escape
        wait_for $pid 60
        local rc=$?
        [ $rc -eq 0 ] || fail "zarbo exited with $rc"
        [ "$(count "init mag" "$WORK/mouse.log")" -eq 2 ] || fail "Ctrl+drag and the wheel did not both open the glass"
        grep -q "over UI" "$WORK/mouse.log" || fail "the glass button's click did not land on the interface"
        ;;
    level_glass_script)
        # The same mouse from an input script: Ctrl+drag opens the glass, the
        # glass button closes it, the wheel opens it again, as a player's
        # mouse does in the window.
        prepare_level_two_save
        cat >"$WORK/mouse.script" <<'SCRIPT'
# the intro's start button
90 click 320 73
140 keydown leftcontrol
140 mousedown 330 160
141 mousemove 345 160
142 mousemove 365 160
143 mouseup 365 160
143 keyup leftcontrol
# the glass button, top right
190 click 533 332
240 mousemove 300 180
240 scroll 1
SCRIPT
        # shellcheck disable=SC2086
        "$ZARBO" --window $SIZE --data-dir "$WORK/data" $OFFLINE --scene 2 --script "$WORK/mouse.script" --frames 280 \
            --unpaced >"$WORK/script.log" 2>&1 || fail "zarbo exited with $?"
        [ "$(count "init mag" "$WORK/script.log")" -eq 2 ] || fail "the scripted Ctrl+drag and wheel did not both open the glass"
        ;;
    *) fail "no such case" ;;
    esac
    echo "PASS ($CASE)"
}

if [ "${1:-}" = "--inner" ]; then
    CASE=$2
    run_case
    exit $?
fi

rm -rf "$WORK" && mkdir -p "$WORK"

if [ "$CASE" = no_display ]; then
    # Without a display zarbo says so in one line, names zarbo-sim, and fails.
    env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER "$ZARBO" --data-dir "$WORK/data" >"$WORK/out.log" 2>"$WORK/err.log"
    rc=$?
    [ $rc -ne 0 ] || fail "zarbo exited with 0 without a display"
    [ "$(wc -l <"$WORK/err.log")" -eq 1 ] || fail "not one line on standard error"
    grep -q "no display" "$WORK/err.log" && grep -q "zarbo-sim" "$WORK/err.log" || fail "the line does not say it"
    echo "PASS ($CASE)"
    exit 0
fi

# The front end is also pictured in a window shaped like a phone held
# upright, taller than the usual virtual screen.
[ "$CASE" = front_end_screens ] && export XVFB_SCREEN=1280x1280x24
exec bash "$(dirname "$0")/with_xvfb.sh" bash "$0" --inner "$CASE"
