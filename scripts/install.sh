#!/usr/bin/env bash
# Installs the system packages, builds everything in Release, installs the
# VST3 and LV2 bundles for the current user and renders a demo through the
# plug-in. One line per stage; the whole output goes to build/install.log,
# which a failure names. Prints where everything went.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD

mkdir -p build
log=$root/build/install.log
: > "$log"

# Runs a stage with its output in the log; on failure, shows the end of the log.
run() {
    local title=$1
    shift
    printf '%s\n' "$title"
    echo "== $title" >> "$log"
    if ! "$@" >> "$log" 2>&1; then
        echo "failed: $title; the last lines of $log:" >&2
        tail -n 25 "$log" >&2
        exit 1
    fi
}

# The build, with a running count of its steps on a terminal.
build() {
    echo "== Building" >> "$log"
    local status=0
    scripts/build.sh 2>&1 | tee -a "$log" | {
        last=""
        while IFS= read -r line; do
            if [[ $line =~ ^\[([0-9]+)/([0-9]+)\] ]]; then
                last="${BASH_REMATCH[1]}/${BASH_REMATCH[2]}"
                [ -t 1 ] && printf '\rBuilding: step %s' "$last"
            fi
        done
        [ -t 1 ] && printf '\r'
        echo "Building: ${last:-nothing to do} steps done"
    } || status=$?
    if [ "$status" -ne 0 ]; then
        echo "failed: build; the errors in $log:" >&2
        grep -E -A3 'error|FAILED' "$log" | grep -v -E '^/usr/bin/(ccache|c\+\+)' | tail -n 40 >&2
        exit 1
    fi
}

run "Installing packages" scripts/install-deps.sh
run "Configuring" env CONFIGURE_ONLY=1 scripts/build.sh
build

artefacts=$root/build/plugin/Corvane_artefacts/Release
install_bundles() {
    mkdir -p "$HOME/.vst3" "$HOME/.lv2"
    rm -rf "$HOME/.vst3/Corvane.vst3" "$HOME/.lv2/Corvane.lv2"
    cp -R "$artefacts/VST3/Corvane.vst3" "$HOME/.vst3/"
    cp -R "$artefacts/LV2/Corvane.lv2" "$HOME/.lv2/"
}
run "Installing the plug-ins" install_bundles

demo=$root/build/demo
render_demo() {
    mkdir -p "$demo"
    build/tools/corvane-demo-input "$demo/demo-dry.wav"
    build/tools/corvane-render "$demo/demo-dry.wav" "$demo/corvane-demo.wav" --set decay=40 --set effectMode=Echo-2 \
        --set t1=375 --set t2=250 --set k1=0.35 --set k2=0.3 --set delayMix=0.5
}
run "Rendering the demo" render_demo

echo
echo "Installed $HOME/.vst3/Corvane.vst3"
echo "Installed $HOME/.lv2/Corvane.lv2"
echo "Standalone app: $artefacts/Standalone/Corvane"
echo "Demo rendered: $demo/corvane-demo.wav"
echo "Full log: $log"
