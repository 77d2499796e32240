#!/usr/bin/env bash
# The standalone app on an X display: it starts, maps its window, and quits
# with exit code 0 when the window is closed the way a window manager asks.
# Then the same with each kind of damaged settings file in its place: the app
# still starts and quits, keeps the damaged file beside the new one, and says
# so once on standard error.
# Arguments: the app and corvane-x11-window.
set -uo pipefail

app=$1
xwindow=$2

[ -n "${DISPLAY:-}" ] || { echo "FAIL: no X display (run under xvfb-run)" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# Its settings file goes to a throwaway home.
export HOME=$work/home
settings=$HOME/.config/Corvane.settings
kept=$settings.damaged
mkdir -p "$HOME/.config"

# Starts the app and closes its window; its standard error goes to $work/err.log.
run_app() { "$xwindow" Corvane 30 "$app" > /dev/null 2> "$work/err.log"; }

run_app
status=$?
if [ "$status" -ne 0 ]; then
    echo "FAIL: exit code $status" >&2
    cat "$work/err.log" >&2
    exit 1
fi
grep -q 'name="filterState" val="[0-9]*\.' "$settings" || { echo "FAIL: no saved state in $settings" >&2; exit 1; }
cp "$settings" "$work/sound.settings"
echo "standalone: started, showed its window and quit with exit code 0"

# Each damaged file, made from the sound one.
sound=$work/sound.settings
state_size() { sed -E "s/(name=\"filterState\" val=\")[0-9]+\./\1$1./" "$sound"; }
make_case() {
    case $1 in
        size-past-2^32) state_size 4294967295 > "$settings" ;;
        size-negative) state_size -1 > "$settings" ;;
        size-past-2^64) state_size 18446744073709551617 > "$settings" ;;
        cut-in-half) head -c $(($(stat -c %s "$sound") / 2)) "$sound" > "$settings" ;;
        random-bytes) head -c 4096 /dev/urandom > "$settings" ;;
        megabytes-of-attributes) { printf '<PROPERTIES'; seq 1 200000 | awk '{ printf " a%d=\"1\"", $1 }'; printf '/>'; } > "$settings" ;;
        deep-nesting) { printf '<PROPERTIES>'; yes '<VALUE>' | head -n 200000 | tr -d '\n'; } > "$settings" ;;
        a-folder) mkdir "$settings" ;;
        a-pipe) mkfifo "$settings" ;;
    esac
}

failed=0
printf '%-24s %-6s %-26s %s\n' "settings file" "exit" "kept beside" "notices"
for name in size-past-2^32 size-negative size-past-2^64 cut-in-half random-bytes megabytes-of-attributes deep-nesting a-folder a-pipe; do
    rm -rf "$settings" "$kept"
    make_case "$name"
    [ -f "$settings" ] && cp "$settings" "$work/damaged"

    run_app
    status=$?

    if [ -f "$work/damaged" ] && cmp -s "$work/damaged" "$kept"; then
        keep="same bytes"
    elif [ "$name" = a-folder ] && [ -d "$kept" ]; then
        keep="the folder"
    elif [ "$name" = a-pipe ] && [ -p "$kept" ]; then
        keep="the pipe"
    else
        keep="no"
    fi
    notices=$(grep -c 'was damaged' "$work/err.log")
    rm -f "$work/damaged"

    printf '%-24s %-6s %-26s %s\n' "$name" "$status" "$keep" "$notices"
    if [ "$status" -ne 0 ] || [ "$keep" = no ] || [ "$notices" -ne 1 ]; then
        failed=1
        sed 's/^/    /' "$work/err.log" | tail -n 5 >&2
    fi
done

[ "$failed" -eq 0 ] || { echo "FAIL: a damaged settings file stopped the app or was lost" >&2; exit 1; }

# The file the app wrote in place of the last damaged one is sound: the next start says nothing.
rm -rf "$kept"
run_app || { echo "FAIL: exit code $? after a damaged file was replaced" >&2; exit 1; }
! grep -q 'was damaged' "$work/err.log" || { echo "FAIL: the replacement file was taken for damaged" >&2; exit 1; }
echo "standalone: every damaged settings file was kept aside, reported once, and the app ran"
