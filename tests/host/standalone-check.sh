#!/usr/bin/env bash
# The standalone app on an X display: it starts, maps its window, and quits
# with exit code 0 when the window is closed the way a window manager asks.
# Arguments: the app and corvane-x11-window.
set -uo pipefail

app=$1
xwindow=$2

[ -n "${DISPLAY:-}" ] || { echo "FAIL: no X display (run under xvfb-run)" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# Its settings file goes to a throwaway home.
export HOME=$work

"$xwindow" Corvane 30 "$app" 2> "$work/err.log"
status=$?
if [ "$status" -ne 0 ]; then
    echo "FAIL: exit code $status" >&2
    cat "$work/err.log" >&2
    exit 1
fi
echo "standalone: started, showed its window and quit with exit code 0"
